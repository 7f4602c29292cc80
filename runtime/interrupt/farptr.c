/* Far pointers taken apart and made, without shifting a long. */
#include "doscall.h"

union far_pointer {
    const void far *p;
    unsigned w[2];
};

unsigned __segment_of(const void far *p)
{
    union far_pointer u;
    u.p = p;
    return u.w[1];
}

unsigned __offset_of(const void far *p)
{
    union far_pointer u;
    u.p = p;
    return u.w[0];
}

void far *__far_pointer(unsigned segment, unsigned offset)
{
    union far_pointer u;
    u.w[0] = offset;
    u.w[1] = segment;
    return (void far *)u.p;
}
