# Compiles every source listed in a file, one per line, as compile.cmake
# does, into a scratch folder:
#   cmake -DKCC=... -DKASM=... -DLIST=sources.txt -DOUT=folder
#         "-DKCC_FLAGS=..." "-DKASM_FLAGS=..." -P compile_all.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${LIST} sources)
file(REMOVE_RECURSE ${OUT})
set(n 0)
foreach(source ${sources})
  get_filename_component(base ${source} NAME_WE)
  math(EXPR n "${n} + 1")
  execute_process(COMMAND ${CMAKE_COMMAND} -DKCC=${KCC} -DKASM=${KASM} -DSOURCE=${source}
                          -DOBJECT=${OUT}/${n}-${base}.obj "-DKCC_FLAGS=${KCC_FLAGS}" "-DKASM_FLAGS=${KASM_FLAGS}"
                          -P ${CMAKE_CURRENT_LIST_DIR}/compile.cmake
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${source} does not compile")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
message(STATUS "${n} sources compiled")
