/* Included twice by preprocessor.c: "#pragma once" keeps the second from
   defining anything again. */
#pragma once
static int once_definitions = 1;
struct once_type {
    int member;
};
