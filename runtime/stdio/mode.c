/* fopen modes: "r", "w" or "a", then "+" (update) and "b" or "t" in either
   order. Text is the default. */
#include "streams.h"

unsigned __stream_mode(const char *mode)
{
    unsigned flags;
    switch (*mode++) {
    case 'r':
        flags = _F_READ;
        break;
    case 'w':
        flags = _F_WRITE | __MODE_CREATE;
        break;
    case 'a':
        flags = _F_WRITE | _F_APPEND;
        break;
    default:
        return 0;
    }
    flags |= _F_TEXT;
    for (; *mode; mode++) {
        if (*mode == '+')
            flags |= _F_READ | _F_WRITE;
        else if (*mode == 'b')
            flags &= ~_F_TEXT;
        else if (*mode == 't')
            flags |= _F_TEXT;
        else
            break;
    }
    return flags;
}
