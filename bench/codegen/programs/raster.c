/* The inner loop of a software rasteriser: a span of pixels with colour
   and depth interpolated in 16.16 fixed point, depth-tested against a
   buffer, over many spans. */
#include <stdio.h>

#define WIDTH 320

static unsigned char pixels[WIDTH];
static unsigned int depth[WIDTH];

static void span(int x0, int x1, long c0, long dc, long z0, long dz)
{
    int x;
    unsigned char *p = pixels + x0;
    unsigned int *zb = depth + x0;
    for (x = x0; x < x1; x++) {
        unsigned int z = (unsigned int)(z0 >> 16);
        if (z < *zb) {
            *zb = z;
            *p = (unsigned char)(c0 >> 16);
        }
        p++;
        zb++;
        c0 += dc;
        z0 += dz;
    }
}

int main(void)
{
    int line, i;
    unsigned long sum = 0;
    for (i = 0; i < WIDTH; i++)
        depth[i] = 0xFFFF;
    for (line = 0; line < 60; line++) {
        int x0 = (line * 7) % 100, x1 = WIDTH - (line * 3) % 80;
        span(x0, x1, (long)line << 16, 0x8000L + line * 17L, 0x10000000L - line * 0x100000L, 0x3000L);
    }
    for (i = 0; i < WIDTH; i++)
        sum += pixels[i] * (unsigned long)(i + 1) + depth[i];
    printf("%lu\n", sum);
    return 0;
}
