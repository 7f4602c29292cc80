/* The preprocessor of C99: variadic macros (__VA_ARGS__, a named variable
   argument, an empty one, commas inside it, # and ## on it), empty macro
   arguments, _Pragma from macros, #pragma once, push_macro and pop_macro,
   __STDC_VERSION__ and __func__. */
#include <stdio.h>
#include "once.h"
#include "once.h"
#include "once_operator.h"
#include "once_operator.h"

/* Macros are expanded into strings, numbers and calls that main prints, while file-scope integers
   record which definition of a macro was in force at their place in the file. Those integers
   depend on the order of the directives around them, so moving a push, pop or #undef changes the
   output. */
#define SHOW(format, ...) printf(format, __VA_ARGS__)
#define LIST(...) #__VA_ARGS__
#define COUNT_OF(...) (sizeof((int[]){__VA_ARGS__}) / sizeof(int))
#define FIRST(first, ...) first
#define REST(first, ...) __VA_ARGS__
#define CALL(f, ...) f(__VA_ARGS__)
/* With no variable argument the ## also removes the comma before it, so a lone format string still
   gives a valid call. */
#define OPTIONAL(format, ...) printf(format, ##__VA_ARGS__)
#define NAMED(format, rest...) printf(format, rest)
#define JOIN(a, b) a##b
#define TEXT(x) #x
#define BRACKET(x) [x]
/* The argument is expanded before TEXT sees it, so BRACKET() becomes "[]"; TEXT used directly
   would give the text "BRACKET()". */
#define EXPAND_TEXT(x) TEXT(x)
#define THREE(a, b, c) TEXT(a) TEXT(b) TEXT(c)

#define LEVEL 1
#pragma push_macro("LEVEL")
#undef LEVEL
#define LEVEL 2
/* Takes 2, the value defined after the push; the pop below brings back 1 for popped_level. */
static int pushed_level = LEVEL;
#pragma pop_macro("LEVEL")
static int popped_level = LEVEL;

/* The # keeps the name itself, so LEVEL is saved by name and not as its value 1. TEXT then escapes
   the inner quotes to form the string _Pragma needs. */
#define SAVE(name) _Pragma(TEXT(push_macro(#name)))
#define RESTORE(name) _Pragma(TEXT(pop_macro(#name)))
SAVE(LEVEL)
#undef LEVEL
#ifdef LEVEL
static int removed = 0;
#else
static int removed = 1;
#endif
RESTORE(LEVEL)
static int restored = LEVEL;

#pragma push_macro("NEVER_DEFINED")
/* The name was undefined when pushed, so the pop has to remove this definition again. */
#define NEVER_DEFINED 1
#pragma pop_macro("NEVER_DEFINED")
#ifdef NEVER_DEFINED
static int undefined_again = 0;
#else
static int undefined_again = 1;
#endif

static int add(int a, int b, int c) { return a + b + c; }

static const char *name_of_function(void) { return __func__; }

int main(void)
{
    /* 1 from one header plus 2 from the other gives 3. */
    struct once_type t = {once_definitions + once_operator_definitions};

    SHOW("%d %d %d\n", 1, 2, 3);
    SHOW("%s\n", LIST(a, b, (c, d)));
    printf("%s|%s|\n", LIST(), LIST( spaced   out ));
    printf("%d %d\n", (int)COUNT_OF(1, 2, 3, 4), (int)COUNT_OF(9));
    printf("%d %d %d\n", FIRST(7, 8, 9), add(REST(0, 1, 2, 3)), CALL(add, 4, 5, 6));
    OPTIONAL("no arguments\n");
    OPTIONAL("%d argument\n", 1);
    NAMED("%d %d named\n", 10, 20);
    /* An empty operand of ## leaves the other one unchanged, so this prints 1 2 [] x. */
    printf("%d %d %s %s\n", JOIN(1, ), JOIN(, 2), EXPAND_TEXT(BRACKET()), THREE(, x, ));
    printf("%d %d %d %d %d\n", pushed_level, popped_level, removed, restored, undefined_again);
    printf("%d\n", t.member);
#if __STDC_VERSION__ >= 199901L
    printf("C99 %ld\n", (long)__STDC_VERSION__);
#endif
    printf("%s %s %d\n", __func__, name_of_function(), (int)sizeof __func__);
    return 0;
}
