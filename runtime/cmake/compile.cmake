# Compiles one runtime source into an object module:
#   cmake -DKCC=... -DKASM=... -DSOURCE=x.c|x.asm -DOBJECT=x.obj
#         "-DKCC_FLAGS=..." "-DKASM_FLAGS=..." -P compile.cmake
# C goes through kcc into assembly beside the object, then kasm. Any warning
# of either tool fails the build, and no object is left behind on failure.
cmake_minimum_required(VERSION 3.20)

function(fail what output)
  file(REMOVE ${OBJECT})
  message(FATAL_ERROR "${what}\n${output}")
endfunction()

file(REMOVE ${OBJECT})
# (Only some generators make the folders of a command's outputs.)
get_filename_component(folder ${OBJECT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
get_filename_component(ext ${SOURCE} EXT)
set(asm ${SOURCE})
if(ext STREQUAL ".c")
  set(asm ${OBJECT}.asm)
  execute_process(COMMAND ${KCC} ${SOURCE} ${KCC_FLAGS} -fa:${asm}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # 128: a clean compilation; anything else (129 warnings, 130 errors) fails.
  if(NOT rc EQUAL 128)
    fail("kcc ${SOURCE} (status ${rc})" "${out}${err}")
  endif()
endif()
execute_process(COMMAND ${KASM} ${asm} ${KASM_FLAGS} -r -s -fo${OBJECT}.tmp
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE ${OBJECT}.tmp)
  fail("kasm ${asm} (status ${rc})" "${out}${err}")
endif()
file(RENAME ${OBJECT}.tmp ${OBJECT})
