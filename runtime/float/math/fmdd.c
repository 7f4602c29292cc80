/* Polynomials and double-double arithmetic for the math functions: a value is hi + lo with
   |lo| at most half an ulp of hi. Sums and products of two doubles are
   made exact (the classic error-free transformations, which need one
   rounding to nearest per operation and nothing else). */
#include "fmath.h"

double __fm_horner(double z, const double *c, int n)
{
    double r = c[--n];
    while (n > 0)
        r = r * z + c[--n];
    return r;
}

void __fm_two_sum(FmDD *r, double a, double b)
{
    double s = a + b;
    double bb = s - a;
    r->lo = (a - (s - bb)) + (b - bb);
    r->hi = s;
}

void __fm_fast_two_sum(FmDD *r, double a, double b)
{
    double s = a + b;
    r->lo = b - (s - a);
    r->hi = s;
}

/* a = hi + lo with 26 significant bits in hi (|a| below 2^995). */
static void split(double a, double *hi, double *lo)
{
    double c = 134217729.0 * a; /* 2^27 + 1 */
    *hi = c - (c - a);
    *lo = a - *hi;
}

void __fm_two_prod(FmDD *r, double a, double b)
{
    double ah, al, bh, bl;
    double p = a * b;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    r->lo = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    r->hi = p;
}

void __fm_dd_add(FmDD *r, const FmDD *a, const FmDD *b)
{
    FmDD s;
    __fm_two_sum(&s, a->hi, b->hi);
    __fm_fast_two_sum(r, s.hi, s.lo + (a->lo + b->lo));
}

void __fm_dd_mul(FmDD *r, const FmDD *a, const FmDD *b)
{
    FmDD p;
    __fm_two_prod(&p, a->hi, b->hi);
    __fm_fast_two_sum(r, p.hi, p.lo + (a->hi * b->lo + a->lo * b->hi));
}

void __fm_dd_div(FmDD *r, const FmDD *a, const FmDD *b)
{
    FmDD p;
    double q = a->hi / b->hi, rest;
    __fm_two_prod(&p, q, b->hi);
    rest = (((a->hi - p.hi) - p.lo) + a->lo) - q * b->lo;
    __fm_fast_two_sum(r, q, rest / b->hi);
}

void __fm_dd_sqrt(FmDD *r, const FmDD *a)
{
    FmDD p;
    double s;
    if (a->hi <= 0.0) {
        r->hi = 0.0;
        r->lo = 0.0;
        return;
    }
    _fp_sqrt(&s, &a->hi);
    __fm_two_prod(&p, s, s);
    __fm_fast_two_sum(r, s, (((a->hi - p.hi) - p.lo) + a->lo) / (s + s));
}
