# Build rules for a language compiled by kcl: objects are .obj, static
# libraries .klb files made by klib, executables .exe (.com for the tiny
# model). Included by Compiler/Kestrel-C.cmake and Compiler/Kestrel-ASM.cmake,
# which CMake reads after its platform files.
set(CMAKE_STATIC_LIBRARY_PREFIX "")
set(CMAKE_STATIC_LIBRARY_SUFFIX ".klb")
set(CMAKE_LINK_LIBRARY_SUFFIX ".klb")
set(CMAKE_FIND_LIBRARY_PREFIXES "")
set(CMAKE_FIND_LIBRARY_SUFFIXES ".klb")
if(KESTREL_MODEL STREQUAL "tiny")
  set(CMAKE_EXECUTABLE_SUFFIX ".com")
else()
  set(CMAKE_EXECUTABLE_SUFFIX ".exe")
endif()

macro(kestrel_language_rules lang)
  set(CMAKE_${lang}_OUTPUT_EXTENSION ".obj")
  set(CMAKE_INCLUDE_FLAG_${lang} "-I")
  # The model comes first, so that flags given by the project can change it.
  set(CMAKE_${lang}_COMPILE_OBJECT
      "<CMAKE_${lang}_COMPILER> -m${KESTREL_MODEL} <DEFINES> <INCLUDES> <FLAGS> -o <OBJECT> -c <SOURCE>")
  set(CMAKE_${lang}_CREATE_STATIC_LIBRARY "<CMAKE_AR> <TARGET> <OBJECTS> /c /nologo")
  set(CMAKE_${lang}_LINK_EXECUTABLE
      "<CMAKE_${lang}_COMPILER> -m${KESTREL_MODEL} <FLAGS> <CMAKE_${lang}_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-g -O0")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO_INIT "-g -O2 -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
endmacro()
