; COM: divides by zero with the default vector in place.
org 100h
  xor bx, bx
  mov ax, 1
  div bl
  mov ax, 4C00h
  int 21h
