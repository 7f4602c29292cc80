; A COM program from an object: code from offset 100h, a message reached
; through a near data reference in the same segment.
segment code public class=CODE
  resb 100h
..start:
  mov dx, msg
  mov ah, 9
  int 21h
  mov ax, 4C11h
  int 21h
msg db 'COM via kil', 13, 10, '$'
