/* Structure copies of odd and even sizes between locals, statics and
   pointers while SI and DI hold other values, and strcpy of string
   literals: into arrays, through pointers and temporaries, with the value
   used, with an embedded zero, and of the short lengths that stay calls. */
#include <stdio.h>
#include <string.h>

struct three { char c[3]; };
struct seven { char c[7]; };
struct forty { int n[20]; };
struct odd { int a; char b[8]; char tail; };

struct forty g40;
struct odd godd;
char buffer[64];
char *cursor = buffer;

static unsigned sum(const void *p, int n)
{
    const unsigned char *b = p;
    unsigned s = 0;
    while (n-- > 0)
        s = s * 33 + *b++;
    return s;
}

static void copies(struct forty *into, const struct forty *from, int k)
{
    struct seven a, b;
    struct three t = {{'x', 'y', 'z'}}, u;
    struct odd o;
    int i;
    for (i = 0; i < 7; i++)
        a.c[i] = (char)(k + i);
    b = a;
    u = t;
    *into = *from;
    into->n[k] += 1;
    o = godd;
    o.tail = (char)k;
    godd = o;
    printf("copies %u %u %u %u %u\n", sum(&b, 7), sum(&u, 3), sum(into, 40), sum(&o.a, 2) + sum(o.b, 8) + (unsigned char)o.tail, (unsigned)k);
}

static char *fill(char *at, int which)
{
    char *r;
    switch (which) {
    case 0: r = strcpy(at, "A SYNTHETIC TEXT"); break;
    case 1: r = strcpy(at + 2, "odd!!"); break;
    case 2: r = strcpy(at, "ab\0cdefgh"); break;
    case 3: r = strcpy(at, ""); break;
    case 4: r = strcpy(at, "xy"); break;
    default: r = strcpy(at, "abc"); break;
    }
    return r;
}

int main(void)
{
    char local[32];
    char *p = local;
    int i;
    for (i = 0; i < 20; i++)
        g40.n[i] = i * 3 + 1;
    godd.a = 7;
    strcpy(godd.b, "1234567");
    godd.tail = 'T';
    for (i = 0; i < 3; i++) {
        struct forty copy;
        copies(&copy, &g40, i);
    }
    for (i = 0; i < 6; i++) {
        memset(buffer, '.', sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        printf("fill %d %d %s\n", i, (int)(fill(buffer + i, i) - buffer), buffer);
    }
    strcpy(local, "LOCAL COPY");
    strcpy(p + 11, "pointer");
    strcpy(cursor, "through a pointer variable");
    printf("%s|%s|%s\n", local, local + 11, buffer);
    printf("%s\n", strcpy(cursor + 3, "value used") - 3);
    return 0;
}
