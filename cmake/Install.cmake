# What `cmake --install` puts under the prefix. Every lookup between the
# installed files is relative, so any prefix works:
#   bin/              kcc, kasm, kil, klib, kcl, dosrun, omfdump
#   lib/kestrel/      the runtime: include/ and <cpu>/<model>/*.klb (installed
#                     by runtime/)
#   share/man/man1/   kcl.1, dosrun.1 (the other programs print their usage)
#   share/kestrel/cmake/  the CMake toolchain file for DOS projects, kestrel-dos.cmake
install(TARGETS kcc kasm kil klib kcl dosrun_cli omfdump RUNTIME DESTINATION bin)
install(FILES kcl/kcl.1 tools/dosrun/dosrun.1 DESTINATION share/man/man1)
install(DIRECTORY cmake/dos/ DESTINATION share/kestrel/cmake)

# The toolchain file for DOS projects built with this build tree's programs:
#   cmake -S project -B b -DCMAKE_TOOLCHAIN_FILE=<this build>/kestrel-dos.cmake
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/kestrel-dos.cmake CONTENT
"# Generated: the toolchain file of ${CMAKE_SOURCE_DIR}/cmake/dos for this build tree's programs.
set(KESTREL_KCL $<TARGET_FILE:kcl>)
set(KESTREL_KLIB $<TARGET_FILE:klib>)
include(${CMAKE_SOURCE_DIR}/cmake/dos/kestrel-dos.cmake)
")
