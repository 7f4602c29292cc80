; COM: prints a line with AH=09h and exits with code 7.
org 100h
  mov dx, msg
  mov ah, 9
  int 21h
  mov ax, 4C07h
  int 21h
msg db 'Hello', 13, 10, '$'
