# Builds the floating-point libraries of one processor and memory model from
# the lists in runtime/float/sources.cmake, for the tests (the runtime's own
# build puts the same sources into its libraries):
#   OUT/<cpu>/<model>/fpu.klb    coprocessor library
#   OUT/<cpu>/<model>/emul.klb   emulator library
#   OUT/<cpu>/<model>/rawio.obj  raw standard input and output of the test programs
# C sources are compiled with -zl: library members name no default libraries.
# Run as: cmake -DKASM=... -DKLIB=... -DKCC=... -DSRC=<runtime folder>
#   -DTESTSRC=<this folder> -DOUT=... -DCPU=8086|186 -DMODEL=small|compact|medium|large
#   -P build_float_libs.cmake
# Options are written with "-" (an argument that starts with "/" and holds a
# second "/" is a path).
cmake_minimum_required(VERSION 3.20)
include(${SRC}/float/sources.cmake)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # kcc succeeds with 128 (clean); warnings (129) fail the build, as the
  # runtime's sources must compile cleanly. The other tools succeed with 0.
  if(NOT (rc EQUAL 0 OR rc EQUAL 128))
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

set(models small compact medium large)
list(FIND models ${MODEL} i)
if(i LESS 0)
  message(FATAL_ERROR "unknown model ${MODEL}")
endif()
set(far_code 0 0 1 1)
set(far_data 0 1 0 1)
set(model_options -as -ac -am -al)
list(GET far_code ${i} fc)
list(GET far_data ${i} fd)
list(GET model_options ${i} model_option)
set(c186 0)
set(cpu_option)
if(CPU STREQUAL "186")
  set(c186 1)
  set(cpu_option -186)
endif()

set(lib ${OUT}/${CPU}/${MODEL})
set(work ${OUT}/work/${CPU}/${MODEL})
file(MAKE_DIRECTORY ${lib} ${work})
set(asm_options -s -i${SRC}/ -dFARCODE=${fc} -dFARDATA=${fd} -dCPU186=${c186})

# Assembles or compiles each source into work/<kind>/ and sets
# <variable> to the objects.
function(objects variable kind)
  set(result)
  file(MAKE_DIRECTORY ${work}/${kind})
  foreach(source ${ARGN})
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(ext ${source} EXT)
    set(obj ${work}/${kind}/${stem}.obj)
    if(ext STREQUAL ".asm")
      run(${KASM} ${SRC}/float/${source} ${asm_options} -fo${obj})
    else()
      set(emul_option)
      if(kind STREQUAL "emul")
        set(emul_option -emul)
      endif()
      run(${KCC} ${SRC}/float/${source} -zl ${model_option} ${cpu_option} ${emul_option} -fa:${work}/${kind}/${stem}.asm)
      run(${KASM} ${work}/${kind}/${stem}.asm -s -fo${obj})
    endif()
    list(APPEND result ${obj})
  endforeach()
  set(${variable} ${result} PARENT_SCOPE)
endfunction()

objects(emul_asm emul ${KESTREL_FLOAT_EMUL_ASM})
objects(fpu_asm fpu ${KESTREL_FLOAT_FPU_ASM})
objects(emul_math emul ${KESTREL_FLOAT_MATH_C})
objects(fpu_math fpu ${KESTREL_FLOAT_MATH_C})
objects(convert convert ${KESTREL_FLOAT_CONVERT_C})

# A library is built under a temporary name and renamed, so that an
# interrupted build leaves no partial library behind.
function(library name)
  file(REMOVE ${lib}/${name}.tmp)
  run(${KLIB} ${lib}/${name}.tmp ${ARGN} -c -nologo)
  file(RENAME ${lib}/${name}.tmp ${lib}/${name}.klb)
endfunction()
library(emul ${emul_asm} ${emul_math} ${convert})
library(fpu ${fpu_asm} ${fpu_math} ${convert})

run(${KASM} ${TESTSRC}/programs/rawio.asm ${asm_options} -fo${lib}/rawio.obj)
