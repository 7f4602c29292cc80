# Builds the test runtime libraries for every processor and memory model:
#   OUT/<cpu>/<model>/std.klb   start-up code, helper routines, C library
#   OUT/<cpu>/<model>/dos.klb   the DOS interface (also as nos.klb)
#   OUT/<cpu>/<model>/fpu.klb   coprocessor library (a marker only)
#   OUT/<cpu>/<model>/emul.klb  the floating-point emulator stand-in
#   the 8-byte integer helpers of LONGLONG (runtime/longlong) go into std.klb
# Run as: cmake -DKASM=... -DKLIB=... -DKCC=... -DSRC=... -DLONGLONG=... -DOUT=... -P build_runtime.cmake
# (OUT relative to the working directory: the tools read an argument that
# starts with "/" as an option).
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # kcc succeeds with 128 (clean) or 129 (warnings); the others with 0.
  if(NOT (rc EQUAL 0 OR rc EQUAL 128 OR rc EQUAL 129))
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

include(${LONGLONG}/sources.cmake)

set(models small compact medium large)
set(far_code 0 0 1 1)
set(far_data 0 1 0 1)
set(model_options -as -ac -am -al)

foreach(cpu 8086 186)
  foreach(i RANGE 3)
    list(GET models ${i} model)
    list(GET far_code ${i} fc)
    list(GET far_data ${i} fd)
    list(GET model_options ${i} mo)
    set(lib ${OUT}/${cpu}/${model})
    set(work ${OUT}/work/${cpu}/${model})
    file(MAKE_DIRECTORY ${lib} ${work})
    set(defines /dFARCODE=${fc} /dFARDATA=${fd})
    foreach(unit start helpers dos emul fpu)
      run(${KASM} ${SRC}/${unit}.asm /s /i${SRC}/ ${defines} /fo${work}/${unit}.obj)
    endforeach()
    set(longlong_objects)
    foreach(source ${KESTREL_LONGLONG_ASM})
      get_filename_component(unit ${source} NAME_WE)
      run(${KASM} ${LONGLONG}/${source} /s /i${SRC}/ ${defines} /fo${work}/${unit}.obj)
      list(APPEND longlong_objects ${work}/${unit}.obj)
    endforeach()
    set(cpu_option)
    if(cpu STREQUAL "186")
      set(cpu_option -186)
    endif()
    run(${KCC} ${SRC}/libc.c ${mo} ${cpu_option} -pi:${SRC}/include/ -fa:${work}/libc.asm)
    run(${KASM} ${work}/libc.asm /s /fo${work}/libc.obj)
    foreach(library std dos nos fpu emul)
      file(REMOVE ${lib}/${library}.klb)
    endforeach()
    run(${KLIB} ${lib}/std.klb ${work}/start.obj ${work}/helpers.obj ${work}/libc.obj ${longlong_objects} /c /nologo)
    run(${KLIB} ${lib}/dos.klb ${work}/dos.obj /c /nologo)
    run(${KLIB} ${lib}/nos.klb ${work}/dos.obj /c /nologo)
    run(${KLIB} ${lib}/fpu.klb ${work}/fpu.obj /c /nologo)
    run(${KLIB} ${lib}/emul.klb ${work}/emul.obj /c /nologo)
  endforeach()
endforeach()
file(TOUCH ${OUT}/built.stamp)
