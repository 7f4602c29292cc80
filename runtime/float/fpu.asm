; Coprocessor set-up for code that uses 8087 instructions directly.
; __fpinit resets the coprocessor and selects 53-bit (double) precision,
; rounding to nearest, affine infinities and all exceptions masked.
		option	/g1 /u /or
		include	float/fpmodel.inc
kseg		segment
; Exceptions masked (3Fh) and interrupts off (80h), 53-bit precision
; (0200h), round to nearest (0), affine infinity (1000h).
fp_control	dw	12BFh
kseg		ends
cseg		segment

		routine	__fpinit
		fninit
		fldcw	fp_control
		fwait
		ret
__fpinit	endp

; The math library's square root (as in emul.asm): fsqrt rounds correctly
; at 53-bit precision.
		routine	__fp_sqrt
		push	bp
		mov	bp,sp
IF FARDATA
		les	bx,dword ptr [bp+ARG+4]
		fld	qword ptr es:[bx]
		fsqrt
		les	bx,dword ptr [bp+ARG]
		fstp	qword ptr es:[bx]
ELSE
		mov	bx,word ptr [bp+ARG+2]
		fld	qword ptr [bx]
		fsqrt
		mov	bx,word ptr [bp+ARG]
		fstp	qword ptr [bx]
ENDIF
		fwait
		pop	bp
		ret
__fp_sqrt	endp

cseg		ends
		end
