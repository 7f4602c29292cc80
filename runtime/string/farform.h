/* The string functions written in C serve both forms: the model's pointers
   (memrchr) and far pointers in every model (_fmemrchr). A far form's file
   defines FAR_FORM and includes the near form's file. */
#ifdef FAR_FORM
#define Q far
#define NAME(n) _f##n
#else
#define Q
#define NAME(n) n
#endif
