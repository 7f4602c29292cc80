; COM: the coprocessor: 1.5 * 28 = 42 by FMUL and FISTP, printed in decimal.
org 100h
  fninit
  fld dword [a]
  fimul word [b]
  fistp word [r]
  fwait
  mov ax, [r]
  mov bl, 10
  div bl
  add ax, '00'
  mov [txt], ax
  mov ah, 9
  mov dx, txt
  int 21h
  mov ax, 4C00h
  int 21h
a dd 1.5
b dw 28
r dw 0
txt db '??', 13, 10, '$'
