# The sources of each library, by folder (one concept per folder):
#   RUNTIME_STD_SOURCES    std.klb: helpers and the C library proper
#   RUNTIME_DOS_SOURCES    dos.klb: the EXE start-up and the DOS layer
#   RUNTIME_NOS_SOURCES    nos.klb: the start-up and layer without DOS
#   RUNTIME_FLOAT_SOURCES  fpu.klb and emul.klb (compiled for each): the
#                          glue that links floating point in, and the
#                          library functions that compute with doubles
set(std_folders helpers string ctype stdlib heap stdio printf scanf time
                locale signal setjmp interrupt conio bios)
set(RUNTIME_STD_SOURCES)
foreach(f ${std_folders})
  file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${f}/*.c ${CMAKE_CURRENT_LIST_DIR}/${f}/*.asm)
  list(APPEND RUNTIME_STD_SOURCES ${s})
endforeach()
file(GLOB RUNTIME_DOS_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/dos/*.c ${CMAKE_CURRENT_LIST_DIR}/dos/*.asm)
list(APPEND RUNTIME_DOS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup/exe.asm)
file(GLOB RUNTIME_NOS_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/nos/*.c ${CMAKE_CURRENT_LIST_DIR}/nos/*.asm)
file(GLOB RUNTIME_FLOAT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/floatglue/*.c ${CMAKE_CURRENT_LIST_DIR}/floatglue/*.asm)
