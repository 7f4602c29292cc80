; Helper module for the kasm interoperation test: returns 22 in AL; its data
; holds 20 two bytes below the public name answer.
_DATA   segment word public 'DATA'
        dw 20
        public answer
answer  dw 99
_DATA   ends
DGROUP  group _DATA
_TEXT   segment word public 'CODE'
        public helper
        assume cs:_TEXT
helper  proc near
        mov al, 11
        add al, al
        ret
helper  endp
_TEXT   ends
        end
