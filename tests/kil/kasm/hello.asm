; Main module for the kasm interoperation test: DGROUP data, a near call to
; a public of another module, and a reference below an external name (a
; negative displacement): the exit code is 22 + 20.
_TEXT   segment word public 'CODE'
_TEXT   ends
_DATA   segment word public 'DATA'
msg     db 'Hello from kasm', 13, 10, '$'
_DATA   ends
STACK   segment para stack 'STACK'
        db 256 dup (?)
STACK   ends
DGROUP  group _DATA, STACK
        extrn helper:near
        extrn answer:word
        public start
_TEXT   segment
        assume cs:_TEXT, ds:DGROUP
start:  mov ax, DGROUP
        mov ds, ax
        mov dx, offset DGROUP:msg
        mov ah, 9
        int 21h
        call helper
        add al, byte ptr answer-2
        mov ah, 4Ch
        int 21h
_TEXT   ends
        end start
