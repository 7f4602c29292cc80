; MZ EXE written by hand: one relocation (the data segment's paragraph), a
; stack segment of its own, a message in the data segment, exit code 3.
bits 16
hdr:
  db 'MZ'
  dw file_end % 512
  dw (file_end + 511) / 512
  dw 1                      ; relocations
  dw (img - hdr) / 16       ; header paragraphs
  dw 0x40                   ; MINALLOC: room for the stack
  dw 0xFFFF
  dw (stk - img) / 16       ; SS
  dw 0x200                  ; SP
  dw 0
  dw start - img            ; IP
  dw 0                      ; CS
  dw reltab - hdr
  dw 0
reltab:
  dw rsite - img, 0
  align 16, db 0
img:
start:
  mov ax, (dat - img) / 16
rsite equ $ - 2
  mov ds, ax
  mov dx, msg - dat
  mov ah, 9
  int 21h
  mov ax, ss                ; the stack must lie above the data
  mov bx, ds
  cmp ax, bx
  jbe bad
  mov ax, 4C03h
  int 21h
bad:
  mov ax, 4C09h
  int 21h
  align 16, db 0
dat:
msg db 'From the data segment', 13, 10, '$'
  align 16, db 0
file_end equ $ - hdr
stk equ $
