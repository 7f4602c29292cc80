/* The same with the _Pragma operator, from a macro. */
#define ONLY_ONCE _Pragma("once")
ONLY_ONCE
static int once_operator_definitions = 2;
