/* The classic first program. */
#include "greeting.h"

#define SQUARE(x) ((x) * (x))

int puts(const char *s);

int main(void)
{
    puts(GREETING);
    return SQUARE(7) == 49 ? 0 : 1;
}
