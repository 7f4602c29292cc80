; COM: installs an INT 21h handler that counts calls and chains to the old
; vector with PUSHF/CALL FAR, then restores the vector and prints the count.
org 100h
  mov ax, 3521h
  int 21h
  mov [old], bx
  mov [old+2], es
  mov ax, 2521h
  mov dx, handler
  int 21h
  mov ah, 9
  mov dx, msg
  int 21h
  mov ah, 2
  mov dl, '*'
  int 21h
  mov ax, 3D00h             ; a failing call must keep its carry through the chain
  mov dx, nofile
  int 21h
  jnc fail
  push ds
  lds dx, [old]
  mov ax, 2521h
  int 21h
  pop ds
  mov dl, [count]
  add dl, '0'
  mov ah, 2
  int 21h
  mov ax, 4C00h
  int 21h
fail:
  mov ax, 4C01h
  int 21h
handler:
  inc byte [cs:count]
  pushf
  call far [cs:old]
  retf 2
old dd 0
count db 0
nofile db 'NOFILE.XYZ', 0
msg db 'hooked $'
