/* Pointers and addresses: addresses of locals, parameters and globals
   passed to prototyped and unprototyped functions and written through,
   pointer arithmetic and differences, pointers to pointers, arrays of
   pointers, explicitly far and near objects and pointers, and function
   pointers. sizeof of addresses follows the memory model. */
#include <stdio.h>

int global = 5;
int array[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
char text[] = "pointer";
int far far_array[4] = {40, 41, 42, 43};
int near near_value = 77;

void set_unprototyped();
void set_unprototyped(p, v) int *p; int v; { *p = v; }
void set(int *p, int v) { *p = v; }
void set_far(int far *p, int v) { *p = v; }
int deref2(int **pp) { return **pp; }
int apply(int (*f)(int), int v) { return f(v); }
int twice(int v) { return v * 2; }
unsigned part(char *j, char *base, unsigned size) { return (unsigned)(j - base) / size; }
/* A long made into a far pointer and read through at once. */
unsigned peekFar(unsigned long address) { return *(unsigned far *)address; }

/* An index of one byte is added at the pointer's width (the carry out of
   the low byte counts). */
unsigned char bytes[600];
int lostStores(void)
{
    static char high[] = "\xF0";
    int k, lost = 0;
    for (k = 0; k < 256; k++) {
        unsigned char *p = bytes + k;
        p[(unsigned char)*high] = (unsigned char)k;
        if (bytes[k + 0xF0] != (unsigned char)k)
            lost++;
    }
    return lost;
}
int negate(int v) { return -v; }

int main(void)
{
    int local = 1, other = 2;
    int *p = &local;
    int **pp = &p;
    int *ptrs[3];
    int (*fns[2])(int);
    int far *fp;
    char *s;
    int i, n;

    set_unprototyped(&local, 11);
    set(&other, 22);
    set_unprototyped(&global, 33);
    printf("%d %d %d\n", local, other, global);
    set_far(&local, 44);
    set_far(far_array + 2, 99);
    printf("%d %d %d\n", local, far_array[2], deref2(pp));
    **pp = 55;
    printf("%d %d\n", local, *p);

    ptrs[0] = &local;
    ptrs[1] = &array[3];
    ptrs[2] = &global;
    n = 0;
    for (i = 0; i < 3; i++)
        n += *ptrs[i];
    printf("%d %d %d\n", n, (int)(ptrs[1] - array), *(ptrs[1] + 4));

    p = array;
    p += 7;
    printf("%d %d %d %d\n", *p, p[-2], (int)(p - array), (int)(&array[9] - p));
    s = text;
    n = 0;
    while (*s)
        n = n * 3 + *s++;
    printf("%d %d\n", n, (int)(s - text));

    fp = far_array;
    n = 0;
    for (i = 0; i < 4; i++)
        n += fp[i];
    fp = &local;
    *fp = 66;
    printf("%d %d %d\n", n, local, near_value);

    fns[0] = twice;
    fns[1] = negate;
    printf("%d %d %d\n", apply(twice, 21), apply(fns[1], 5), (*fns[0])(fns[1](3)));

    printf("%u %d\n", part(text + 6, text, 2), lostStores());
    fp = far_array + 1;
    printf("%u\n", peekFar((unsigned long)fp));

    /* Addresses are as wide as the model's data pointers. */
    printf("%d\n", (int)(sizeof(&local) == sizeof(int *) && sizeof(&global) == sizeof(p)));
    return 0;
}
