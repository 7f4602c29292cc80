; COM: memory blocks. Shrinks its own block, allocates, writes, frees, and
; asks for too much (error 8 with the largest size in BX).
org 100h
  mov sp, stack_top
  mov ah, 4Ah
  mov bx, 0x100             ; 4 KB is plenty
  int 21h
  jc fail
  mov ah, 48h
  mov bx, 0x200
  int 21h
  jc fail
  mov es, ax
  mov byte [es:0], 'A'
  mov al, [es:0]
  mov dl, al
  mov ah, 2
  int 21h
  mov ah, 49h
  int 21h
  jc fail
  mov ah, 48h
  mov bx, 0xFFFF
  int 21h
  jnc fail
  cmp ax, 8
  jne fail
  cmp bx, 0x1000            ; more than 64 KB must be free
  jb fail
  mov dl, 'B'
  mov ah, 2
  int 21h
  mov ax, 4C00h
  int 21h
fail:
  mov ax, 4C01h
  int 21h
  times 256 db 0
stack_top:
