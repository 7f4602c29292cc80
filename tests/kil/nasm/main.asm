; Main module: DGROUP data, far and near calls into another module, data
; with addends, references with and without WRT.
extern far_print, near_add, shared_word
global counter
group DGROUP data bss
segment code public class=CODE
..start:
  mov ax, DGROUP
  mov ds, ax
  mov ax, stack
  mov ss, ax
  mov sp, stack_top
  mov dx, hello
  call far far_print
  mov ax, 40
  call near_add          ; adds 2: the callee is in the same segment (public)
  mov [counter], ax
  mov si, [table + 2]    ; the address of hello + 7 from an addend
  mov dl, [si]
  mov ah, 2
  int 21h
  mov ax, seg shared_word
  mov es, ax
  mov ax, [es:shared_word]
  add ax, [counter]
  mov ah, 4Ch
  int 21h
segment data public class=DATA
hello db 'Hello, linker!', 13, 10, '$'
table dw hello, hello + 7
segment bss public class=BSS
counter resw 1
segment stack stack class=STACK
  resb 512
stack_top:
