; Helper module for the kasm interoperation test: returns 42 in AL.
_TEXT   segment word public 'CODE'
        public helper
        assume cs:_TEXT
helper  proc near
        mov al, 21
        add al, al
        ret
helper  endp
_TEXT   ends
        end
