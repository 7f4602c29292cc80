# The 8-byte integer helpers the compiler calls (multiplication, division,
# remainder, shifts by a variable count, conversions from and to floating
# point), for std.klb of every processor and model. Assembly, assembled
# with /dFARCODE=0|1 /dFARDATA=0|1 /dCPU186=0|1 and the include path of
# model.inc. Paths relative to this folder.
set(KESTREL_LONGLONG_ASM
  mul8.asm
  div8.asm
  shift8.asm
  tofloat8.asm
  fromfloat8.asm)
