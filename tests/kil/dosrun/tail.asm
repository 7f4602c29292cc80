; COM: prints the command tail (length byte, text, CR) in hex, then copies
; standard input to standard output in upper case; exit code 42.
org 100h

  mov si, 80h
  mov cl, [si]
  xor ch, ch
  inc cx
  inc cx
.l: lodsb
  call hex
  loop .l
  mov dl, 13
  mov ah, 2
  int 21h
  mov dl, 10
  int 21h
.r: mov ah, 3Fh
  xor bx, bx
  mov cx, 1
  mov dx, buf
  int 21h
  or ax, ax
  jz .done
  mov al, [buf]
  cmp al, 'a'
  jb .o
  cmp al, 'z'
  ja .o
  sub al, 32
.o: mov [buf], al
  mov ah, 40h
  mov bx, 1
  mov cx, 1
  mov dx, buf
  int 21h
  jmp .r
.done:
  mov ax, 4C00h + 42
  int 21h
hex: push ax
  push cx
  mov ah, al
  mov cl, 4
  shr al, cl
  call nib
  mov al, ah
  and al, 15
  call nib
  mov dl, ' '
  mov ah, 2
  int 21h
  pop cx
  pop ax
  ret
nib: push ax
  add al, '0'
  cmp al, '9'
  jbe .p
  add al, 7
.p: mov dl, al
  mov ah, 2
  int 21h
  pop ax
  ret
buf db 0
