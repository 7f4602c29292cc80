# C compiled by kcl (see ../kestrel-rules.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../kestrel-rules.cmake)
kestrel_language_rules(C)
