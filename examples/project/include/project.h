/* Declarations shared by the example's C files (found through -Iinclude). */
struct point {
    int x, y;
};

/* stats.c */
int area(const struct point *p);
int table_max(const int *t, int n);
extern int calls;

/* util.c, put into the library util.klb */
unsigned checksum(const char *s);
long scale(long v, int k);

/* routines.asm: assembly called from C */
int asm_add3(int a, int b, int c);
long asm_sum(const int *p, int n);
int asm_call(int (*f)(int), int x);
