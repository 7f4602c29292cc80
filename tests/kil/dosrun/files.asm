; COM: file services. Copies IN.DAT to OUT.TXT in two reads, appends a
; line, lists *.DAT with find first/next, deletes GONE.DAT, prints sizes.
org 100h
  mov ax, 3D00h             ; open IN.DAT for reading
  mov dx, inname
  int 21h
  jc fail
  mov [hin], ax
  mov ah, 3Ch               ; create OUT.TXT
  xor cx, cx
  mov dx, outname
  int 21h
  jc fail
  mov [hout], ax
copy:
  mov ah, 3Fh
  mov bx, [hin]
  mov cx, 4
  mov dx, buf
  int 21h
  jc fail
  or ax, ax
  jz copied
  mov cx, ax
  mov ah, 40h
  mov bx, [hout]
  mov dx, buf
  int 21h
  jmp copy
copied:
  mov ah, 40h
  mov bx, [hout]
  mov cx, extra_len
  mov dx, extra
  int 21h
  mov ax, 4202h             ; seek to the end: DX:AX = size
  mov bx, [hout]
  xor cx, cx
  xor dx, dx
  int 21h
  add al, 'A'               ; 15 bytes print as P
  mov [sizech], al
  mov ah, 3Eh
  mov bx, [hout]
  int 21h
  mov ah, 3Eh
  mov bx, [hin]
  int 21h
  mov ah, 41h               ; delete GONE.DAT
  mov dx, gonename
  int 21h
  jc fail
  mov ah, 41h               ; a second delete fails with 2
  mov dx, gonename
  int 21h
  jnc fail
  cmp ax, 2
  jne fail
  mov ah, 9
  mov dx, sizemsg
  int 21h
  mov ah, 1Ah               ; DTA for the search
  mov dx, dta
  int 21h
  mov ah, 4Eh
  xor cx, cx
  mov dx, pattern
  int 21h
found:
  jc listed
  mov si, dta + 1Eh
.n: lodsb
  or al, al
  jz .e
  mov dl, al
  mov ah, 2
  int 21h
  jmp .n
.e: mov dl, ' '
  mov ah, 2
  int 21h
  mov ah, 4Fh
  int 21h
  jmp found
listed:
  mov ax, 4C00h
  int 21h
fail:
  mov ax, 4C01h
  int 21h
inname db 'in.dat', 0
outname db 'OUT.TXT', 0
gonename db 'GONE.DAT', 0
pattern db '*.DAT', 0
extra db '+tail'
extra_len equ $ - extra
sizemsg db 'size '
sizech db '?', 13, 10, '$'
hin dw 0
hout dw 0
buf times 4 db 0
dta times 43 db 0
