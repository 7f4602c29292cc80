; Prints a greeting through DOS and exits with status 0.
        .8086
code    segment para public 'CODE'
        assume cs:code, ds:data
start:  mov     ax, data
        mov     ds, ax
        mov     dx, offset greeting
        mov     ah, 9
        int     21h
        mov     ax, 4C00h
        int     21h
code    ends

data    segment para public 'DATA'
greeting db     'Hello, DOS world!', 13, 10, '$'
data    ends

stack   segment stack 'STACK'
        db      256 dup (?)
stack   ends
        end     start
