/* Structures and unions: members of every size, nested structures, arrays
   of structures, structures passed and returned by value, assignment,
   pointers to members, and bit-fields (unsigned, plain and explicitly
   signed, read, written with constants and with values, in expressions). */
#include <stdio.h>

/* Prints values that come out right only if structures are laid out, copied, passed and returned
   correctly. main builds points with make and add, changes one in place through scale, and copies
   a record into s and table, where sum shows that the copies are separate. The last part writes
   bit-fields directly and through a pointer and reads them back, also with values too wide for
   them. */
struct point { int x, y; };
struct rec {
    char tag;
    long id;
    struct point p[2];
    unsigned char bytes[3];
};
union word { unsigned int w; unsigned char b[2]; };
struct flags {
    unsigned int a : 3;
    signed int d : 4;
    int plain : 5; /* kept non-negative: plain int fields may be unsigned */
    unsigned int wide : 4;
};

struct rec table[3];
struct flags global_flags;

struct point make(int x, int y)
{
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

struct point add(struct point a, struct point b)
{
    a.x += b.x;
    a.y += b.y;
    return a;
}

long sum(struct rec r)
{
    return r.tag + r.id + r.p[0].x + r.p[1].y + r.bytes[2];
}

void scale(struct point *p, int k)
{
    p->x *= k;
    p->y = p->y * k + 1;
}

struct bit1 { unsigned m2 : 1; } one_bit = {1};
struct small { int m3; char m5; } small_rec = {0, 6}, *small_ptr = &small_rec;

int main(void)
{
    struct point a, b, c;
    struct rec r, s;
    union word u;
    struct flags f;
    struct flags *pf = &f;
    int i, v;

    a = make(3, -4);
    b = make(100, 200);
    c = add(a, b);
    printf("%d %d %d %d\n", c.x, c.y, add(c, c).x, make(7, 8).y);
    scale(&c, 3);
    printf("%d %d\n", c.x, c.y);

    r.tag = 'A';
    r.id = 100000L;
    r.p[0] = a;
    r.p[1] = b;
    r.bytes[0] = 1;
    r.bytes[1] = 2;
    r.bytes[2] = 250;
    s = r;
    s.p[1].y = 5;
    printf("%ld %ld %d\n", sum(r), sum(s), s.p[0].y);
    for (i = 0; i < 3; i++) {
        table[i] = r;
        table[i].id += i;
        /* i % 2 picks the point: table[1] gets p[1].x = 10 but keeps p[0].x = 3, so its sum is 65
           + 100001 + 3 + 200 + 250 = 100519. */
        table[i].p[i % 2].x = i * 10;
    }
    printf("%ld %d %d %ld\n", table[2].id, table[1].p[1].x, table[2].p[0].x, sum(table[1]));

    u.w = 0x1234;
    printf("%d %d\n", u.b[0], u.b[1]);
    /* The low byte lies first, so this replaces the high one: 0x1234 becomes 0xAB34, printed as
       43828. */
    u.b[1] = 0xAB;
    printf("%u\n", u.w);

    /* Bit-fields. */
    f.a = 5;
    f.d = -3;
    f.plain = 9;
    f.wide = 15;
    printf("%d %d %d %d\n", f.a, f.d, f.plain, f.wide);
    v = -6;
    f.d = v;
    /* Three bits keep the low end of -6 (binary ...11010), so a reads back as 2, while d holds -6
       whole; their sum is -4. */
    f.a = v;
    printf("%d %d %d\n", f.d, f.a, pf->d + pf->a);
    f.d = 7;
    /* 8 is beyond four signed bits (-8 to 7) and is cut to 1000, which reads as -8; the
       subtraction below wraps it back to 7. */
    f.d++;
    printf("%d ", f.d);
    pf->d -= 1;
    printf("%d ", pf->d);
    f.wide += 3;
    printf("%d %d\n", f.wide, f.a);
    f.wide = 4;
    v = -8325;
    /* In 16 bits v is 0xDF7B with bit 2 clear, so XOR and addition of 4 both give 57215. The cast
       makes the comparison unsigned; as an int, v | 4 would be negative and print 0. */
    printf("%u %u %d\n", v ^ (unsigned)f.wide, v + (unsigned)f.wide, (v | (unsigned)f.wide) > 0);
    small_ptr->m5 ^= (int)one_bit.m2;
    printf("%d\n", small_rec.m5);
    global_flags.d = -8;
    global_flags.a = 7;
    printf("%d %d %d\n", global_flags.d, global_flags.a, global_flags.d < 0);
    return 0;
}
