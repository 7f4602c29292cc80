/*
 * Subtracts as time_t first and only then converts to double.
 */
#include <time.h>

double difftime(time_t end, time_t start)
{
    return (double)(end - start);
}
