/* The three standard streams. Their buffers are chosen at the first
   transfer (__stream_setup). */
#include "streams.h"

FILE __iob[3] = {
    {0, 0, 0, _F_READ | _F_TEXT, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, _F_WRITE | _F_TEXT, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, _F_WRITE | _F_TEXT | _F_NOBUF, 2, 0, 0, 0, 0, 0, 0, 0},
};
