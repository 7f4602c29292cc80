/* sqrt: the coprocessor's or the emulator's correctly rounded square root,
   with EDOM for a negative argument. */
#include "fmath.h"

double sqrt(double x)
{
    double r;
    if ((FM_HIGH(x) & FM_SIGN) && !__fm_is_nan(x) &&
        ((FM_HIGH(x) & 0x7FFF) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) != 0) {
        errno = EDOM;
        return __fm_nan();
    }
    _fp_sqrt(&r, &x);
    return r;
}
