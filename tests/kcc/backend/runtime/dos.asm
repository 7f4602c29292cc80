; The operating-system interface of the test C library: one character to
; standard output, and the end of the program.
		option	/g1 /u
		include	model.inc
		.8086
DGROUP		group	kseg,dseg,bseg
		assume	cs:cseg,ds:DGROUP,ss:DGROUP,es:nothing
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
dseg		ends
bseg		segment	word public 'BSS'
bseg		ends

cseg		segment	word public 'CODE'

; int putchar(int c): written to handle 1 from the argument's own byte
; (SS is DS).
		routine	_putchar
		push	bp
		mov	bp,sp
		push	bx
		push	cx
		push	dx
		lea	dx,word ptr [bp+ARG]
		mov	ah,40h
		mov	bx,1
		mov	cx,1
		int	21h
		mov	al,byte ptr [bp+ARG]
		xor	ah,ah
		pop	dx
		pop	cx
		pop	bx
		pop	bp
		ret
_putchar	endp

; void exit(int status)
		routine	_exit
		push	bp
		mov	bp,sp
		mov	al,byte ptr [bp+ARG]
		mov	ah,4Ch
		int	21h
_exit		endp

cseg		ends
		end
