; Helper module: a far procedure in its own segment printing through DS,
; a near procedure in the main code segment, and a word in a far segment.
global far_print, near_add, shared_word
segment helpcode public class=CODE
far_print:
  mov ah, 9
  int 21h
  retf
segment code public class=CODE
near_add:
  add ax, 2
  ret
segment fardata private class=FAR_DATA
shared_word dw 0x100
