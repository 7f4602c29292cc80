/* cgets: buffer[0] holds the room; the line (without its CR) goes from
   buffer + 2, its length into buffer[1]; backspace removes a byte. */
#include <conio.h>

char *cgets(char *buffer)
{
    int room = (unsigned char)buffer[0];
    int n = 0;
    for (;;) {
        int c = getch();
        if (c == '\r' || c == '\n' || c == 0x1A)
            break;
        if (c == '\b') {
            if (n > 0) {
                n--;
                cputs("\b \b");
            }
            continue;
        }
        if (n + 1 < room) {
            buffer[2 + n++] = (char)c;
            putch(c);
        }
    }
    buffer[1] = (char)n;
    buffer[2 + n] = '\0';
    return buffer + 2;
}
