# Assembly (.asm, .s) assembled by kcl (see ../kestrel-rules.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../kestrel-rules.cmake)
kestrel_language_rules(ASM)
set(CMAKE_ASM_SOURCE_FILE_EXTENSIONS asm;s)
