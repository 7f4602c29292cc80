#!/usr/bin/env python3
"""Writes fmtables.c, the constant tables of the math functions, and
fmconst.h, their constants, from definitions computed with mpmath at 300
bits (1400 for the bits of 2/pi):

  exp:   2^(j/32), j = 0..31, each as a double-double (hi + lo)
  log:   for j = 1..30 the reciprocal r_j of 1 + (j + 1/2)/32 rounded to
         9 significant bits (so that m * r_j splits into exact products), 1
         for j = 0 and 31, and -log(r_j) as a double-double
  atan:  atan(j/8), j = 0..8, as double-doubles
  2/pi:  the first 1280 bits of 2/pi, most significant first, in bytes
  polynomial coefficients: Taylor coefficients, lowest degree first, of
         e^y - 1 - y (over y^2), sinh x - x (over x^3), cosh x - 1 (over
         x^2), sin r - r (over r^3), cos r - 1 + r^2/2 (over r^4), atan t - t
         (over t^3) and ln(1 + u) - u + u^2/2 (over u^3), each in powers of
         the variable (exp, log) or of its square (the others)

and the constants of fmconst.h, each described where it is defined below.

Run from this folder: python3 gen_tables.py (it writes both files).
"""
import mpmath

mpmath.mp.prec = 300


def double(x):
    """x rounded to the nearest double, as a Python float."""
    return float(mpmath.mpf(x))


def dd(x):
    hi = double(x)
    lo = double(mpmath.mpf(x) - mpmath.mpf(hi))
    return hi, lo


def rounded_bits(x, bits):
    """x rounded to `bits` significant bits."""
    m, e = mpmath.frexp(mpmath.mpf(x))
    return float(mpmath.ldexp(mpmath.nint(mpmath.ldexp(m, bits)), e - bits))


def literal(x):
    return repr(x) if x != 0 else "0.0"


def table(name, comment, values, per_line=2):
    out = ["/* %s */" % comment, "const double %s[%d] = {" % (name, len(values))]
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(literal(v) for v in values[i:i + per_line]) + ",")
    out.append("};")
    return "\n".join(out)


def constants():
    ln2 = mpmath.log(2)
    pio2 = mpmath.pi / 2
    ln2_32 = ln2 / 32
    items = []

    def define(name, value, comment):
        items.append("/* %s */\n#define %s %s" % (comment, name, literal(value)))

    hi = rounded_bits(ln2, 42)
    define("FM_LN2_HI", hi, "ln 2 to 42 bits: k * FM_LN2_HI is exact for |k| < 2^11")
    define("FM_LN2_LO", double(ln2 - hi), "ln 2 - FM_LN2_HI")
    hi = rounded_bits(ln2_32, 36)
    define("FM_LN2_32_HI", hi, "ln 2 / 32 to 36 bits: n * FM_LN2_32_HI is exact for |n| < 2^17")
    define("FM_LN2_32_LO", double(ln2_32 - hi), "ln 2 / 32 - FM_LN2_32_HI")
    define("FM_INV_LN2_32", double(32 / ln2), "32 / ln 2")
    p1 = rounded_bits(pio2, 33)
    p2 = rounded_bits(pio2 - p1, 33)
    define("FM_PIO2_1", p1, "pi/2 to 33 bits: n * FM_PIO2_1 is exact for |n| < 2^20")
    define("FM_PIO2_2", p2, "the next 33 bits of pi/2")
    define("FM_PIO2_3", double(pio2 - p1 - p2), "the rest of pi/2")
    for name, value, comment in (("FM_PIO2", pio2, "pi/2"), ("FM_PI", mpmath.pi, "pi"),
                                 ("FM_PIO4", pio2 / 2, "pi/4"),
                                 ("FM_LOG10E", 1 / mpmath.log(10), "log10(e)")):
        h, l = dd(value)
        define(name + "_HI", h, comment + " as a double-double: hi")
        define(name + "_LO", l, comment + ": lo")
    define("FM_TWO_OVER_PI", double(1 / pio2), "2/pi")
    return ("/* Constants of the math functions, written by gen_tables.py (the\n"
            "   definitions are there); do not edit. */\n"
            "#ifndef FMCONST_H\n#define FMCONST_H\n\n" + "\n\n".join(items) + "\n\n#endif\n")


def main():
    parts = []
    exp2 = []
    for j in range(32):
        exp2 += dd(mpmath.power(2, mpmath.mpf(j) / 32))
    parts.append(table("__fm_exp2_table", "2^(j/32): hi, lo", exp2))
    logs = []
    for j in range(32):
        # Near 1 (j = 0, and j = 31, which the code takes as m/2 just
        # below 1) r is 1 itself, so that ln(1 + u) carries the whole value.
        r = 1.0 if j in (0, 31) else rounded_bits(1 / (1 + (mpmath.mpf(j) + 0.5) / 32), 9)
        logs += [r, *dd(-mpmath.log(r))]
    parts.append(table("__fm_log_table", "r_j (9 bits) near 1 / (1 + (j + 1/2)/32) (1 for j = 0 and 31), "
                       "then -log(r_j): hi, lo", logs, 3))
    atans = []
    for j in range(9):
        atans += dd(mpmath.atan(mpmath.mpf(j) / 8))
    parts.append(table("__fm_atan_table", "atan(j/8): hi, lo", atans))
    with mpmath.workprec(1400):
        bits = mpmath.floor(2 / mpmath.pi * mpmath.power(2, 1280))
    data = [int(bits) >> (8 * (159 - i)) & 0xFF for i in range(160)]
    lines = ["/* The bits of 2/pi after the point, most significant first. */",
             "const unsigned char __fm_two_over_pi[160] = {"]
    for i in range(0, 160, 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    lines.append("};")
    parts.append("\n".join(lines))
    f = mpmath.factorial
    series = (
        ("exp", "e^y = 1 + y + y^2 * P(y)", [1 / f(k) for k in range(2, 7)]),
        ("sinh", "sinh x = x + x^3 * P(x^2)", [1 / f(k) for k in range(3, 18, 2)]),
        ("cosh", "cosh x = 1 + x^2 * P(x^2)", [1 / f(k) for k in range(2, 17, 2)]),
        ("sin", "sin r = r + r^3 * P(r^2)", [(-1) ** (k // 2) / f(k) for k in range(3, 20, 2)]),
        ("cos", "cos r = 1 - r^2/2 + r^4 * P(r^2)", [(-1) ** (k // 2) / f(k) for k in range(4, 21, 2)]),
        ("atan", "atan t = t + t^3 * P(t^2)", [mpmath.mpf((-1) ** ((k - 1) // 2)) / k for k in range(3, 18, 2)]),
        ("log", "ln(1 + u) = u - u^2/2 + u^3 * P(u)", [mpmath.mpf((-1) ** (k + 1)) / k for k in range(3, 15)]),
    )
    for name, comment, values in series:
        parts.append(table("__fm_%s_series" % name, comment, [double(v) for v in values], 3))
    with open("fmtables.c", "w") as out:
        out.write("/* Constant tables of the math functions, written by gen_tables.py (the\n"
                  "   definitions are there); do not edit. */\n"
                  "#include \"fmath.h\"\n\n")
        out.write("\n\n".join(parts) + "\n")
    with open("fmconst.h", "w") as out:
        out.write(constants())


main()
