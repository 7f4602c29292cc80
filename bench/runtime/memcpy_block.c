/* memcpy of 60 KB between two far blocks (the model's memcpy when data is
   far, _fmemcpy otherwise). */
#include <malloc.h>
#include <string.h>

int main(void)
{
    char far *from = (char far *)_fmalloc(61440u);
    char far *to = (char far *)_fmalloc(61440u);
    if (!from || !to)
        return 1;
    _fmemset(from, 7, 61440u);
#ifdef _FAR_DATA
    memcpy(to, from, 61440u);
#else
    _fmemcpy(to, from, 61440u);
#endif
    return to[61439] == 7 ? 0 : 2;
}
