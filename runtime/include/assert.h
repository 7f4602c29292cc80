/* Assertions: a false one prints the expression, file and line on standard
   error and aborts. Defining NDEBUG turns them off. Included again, the
   header follows the NDEBUG of that moment. */
#include <_call.h>

#undef assert
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
void _KCDECL __assert_fail(const char *expression, const char *file, int line);
#define assert(e) ((e) ? (void)0 : __assert_fail(#e, __FILE__, __LINE__))
#endif
