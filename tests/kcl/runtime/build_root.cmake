# Lays out a runtime root for the driver's tests from the test runtime, as
# the real runtime will be laid out: OUT/include/*.h and
# OUT/<cpu>/<model>/*.klb, plus OUT/<cpu>/small/com.obj (the .COM
# start-up, assembled from com.asm here).
# Run as: cmake -DKASM=... -DLIBS=... -DHEADERS=... -DSRC=... -DOUT=... -P build_root.cmake
# in the folder that holds OUT (OUT relative: kasm reads an argument that
# starts with "/" as an option).
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/include)
file(GLOB headers ${HEADERS}/*.h)
file(COPY ${headers} DESTINATION ${OUT}/include)
file(RELATIVE_PATH startup_source ${CMAKE_CURRENT_BINARY_DIR} ${SRC}/com.asm)
foreach(cpu 8086 186)
  foreach(model small compact medium large)
    file(GLOB libraries ${LIBS}/${cpu}/${model}/*.klb)
    file(COPY ${libraries} DESTINATION ${OUT}/${cpu}/${model})
  endforeach()
  execute_process(COMMAND ${KASM} ${startup_source} -s -fo${OUT}/${cpu}/small/com.obj
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "assembling com.asm failed (${rc}):\n${out}")
  endif()
endforeach()
file(TOUCH ${OUT}/built.stamp)
