# Builds one library from object modules:
#   cmake -DKLIB=... -DLIBRARY=x.klb -DOBJECTS=a.obj;b.obj -P library.cmake
# The library is made under a temporary name and then renamed, so a failed
# run leaves the previous library (or none) in place. The librarian reads
# an argument that starts with "/" as an option, so it is given paths
# relative to the library's folder.
cmake_minimum_required(VERSION 3.20)

get_filename_component(dir ${LIBRARY} DIRECTORY)
get_filename_component(name ${LIBRARY} NAME)
file(MAKE_DIRECTORY ${dir})
set(temporary ${name}.tmp)
set(members)
foreach(o ${OBJECTS})
  file(RELATIVE_PATH r ${dir} ${o})
  list(APPEND members ${r})
endforeach()
file(REMOVE ${dir}/${temporary})
execute_process(COMMAND ${KLIB} ${temporary} ${members} /c /nologo
  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE ${dir}/${temporary})
  message(FATAL_ERROR "klib ${LIBRARY} (status ${rc})\n${out}${err}")
endif()
file(RENAME ${dir}/${temporary} ${LIBRARY})
