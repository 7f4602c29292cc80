# Sources of the floating-point part of the runtime, relative to this folder.
# Assembly is assembled with -dFARCODE=0|1 -dFARDATA=0|1 -dCPU186=0|1 and the
# include path runtime/ (it includes float/fpmodel.inc). C is compiled with
# -zl (library members name no default libraries) and must compile without
# warnings; it includes its own headers from its folder.
#
#   KESTREL_FLOAT_EMUL_ASM     assembly of emul.klb: the emulator, __fpinit,
#                              the square root for the math functions
#   KESTREL_FLOAT_FPU_ASM      assembly of fpu.klb: __fpinit for the
#                              coprocessor, the square root
#   KESTREL_FLOAT_MATH_C       C compiled into both libraries (with -emul for
#                              emul.klb)
#   KESTREL_FLOAT_CONVERT_C    integer-only C compiled once per processor and
#                              model, put into both libraries
set(KESTREL_FLOAT_EMUL_ASM emul.asm)
set(KESTREL_FLOAT_FPU_ASM fpu.asm)
set(KESTREL_FLOAT_MATH_C
  math/fmtables.c math/fmbits.c math/fmdd.c math/fmsqrt.c
  math/fmexp.c math/fmlog.c math/fmtrig.c math/fmatan.c)
set(KESTREL_FLOAT_CONVERT_C convert/fpformat.c convert/fpparse.c convert/fpbig.c)
