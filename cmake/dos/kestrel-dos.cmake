# CMake toolchain file for DOS programs built with kcl, the Kestrel driver:
#
#   cmake -S myproject -B build-dos -DCMAKE_TOOLCHAIN_FILE=<prefix>/share/kestrel/cmake/kestrel-dos.cmake \
#         [-DKESTREL_MODEL=large] [-DCMAKE_BUILD_TYPE=Release]
#
# C sources (.c) and assembly sources (.asm, .s; enable the ASM language)
# are compiled by kcl, static libraries are .klb files made by klib, and
# executables are .exe (.com for the tiny model). KESTREL_MODEL is the memory
# model: tiny, small (the default), compact, medium or large. The programs are
# looked for in KESTREL_BIN_DIR when it is set, then in the bin folder of the
# install this file belongs to, then on PATH.
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i86)

set(KESTREL_MODEL small CACHE STRING "Memory model: tiny, small, compact, medium or large")
set_property(CACHE KESTREL_MODEL PROPERTY STRINGS tiny small compact medium large)

if(NOT KESTREL_KCL)
  find_program(KESTREL_KCL kcl HINTS ${KESTREL_BIN_DIR} ${CMAKE_CURRENT_LIST_DIR}/../../../bin)
endif()
if(NOT KESTREL_KLIB)
  find_program(KESTREL_KLIB klib HINTS ${KESTREL_BIN_DIR} ${CMAKE_CURRENT_LIST_DIR}/../../../bin)
endif()
if(NOT KESTREL_KCL OR NOT KESTREL_KLIB)
  message(FATAL_ERROR "kcl and klib not found: set KESTREL_BIN_DIR to the folder that holds them")
endif()

# The compiler is known: CMake's identification probes and test builds,
# made for host compilers, are skipped.
foreach(lang C ASM)
  set(CMAKE_${lang}_COMPILER ${KESTREL_KCL})
  set(CMAKE_${lang}_COMPILER_ID Kestrel)
  set(CMAKE_${lang}_COMPILER_ID_RUN TRUE)
  set(CMAKE_${lang}_COMPILER_FORCED TRUE)
endforeach()
set(CMAKE_AR ${KESTREL_KLIB} CACHE FILEPATH "The librarian" FORCE)
# The build rules: Compiler/Kestrel-C.cmake and Compiler/Kestrel-ASM.cmake.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTREL_MODEL KESTREL_KCL KESTREL_KLIB)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
