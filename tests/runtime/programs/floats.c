/* Floating point through the __fltused glue: printf's e, f and g, scanf
   and strtod, with the signs, widths and flags that printf adds itself. */
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    double d = 1.5, e;
    float f;
    char *end;
    printf("[%f] [%e] [%g] [%G]\n", d, d, d, 1e-10);
    printf("[%+.2f] [% .1f] [%-8.3f|] [%08.2f] [%#.0f]\n", d, d, d, -d, d);
    printf("[%8.2e] [%.0e] [%g] [%g]\n", 12345.678, 0.5, 100000.0, 1000000.0);
    printf("[%f] [%5.1f]\n", -0.0, -2.25);
    sscanf("  2.5e1 7.25", "%lf %f", &e, &f);
    printf("[%g] [%g]\n", e, (double)f);
    e = strtod("  -3.75xyz", &end);
    printf("[%g] [%s] [%g]\n", e, end, atof("1e3"));
    return 0;
}
