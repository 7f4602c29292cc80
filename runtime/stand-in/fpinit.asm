; A stand-in for the coprocessor initialisation, used until the real one
; is in runtime/float: FNINIT, then 53-bit precision, rounding to nearest
; and every exception masked.
		include	model.inc
		.8087
		segments

cseg		segment
		routine	__fpinit
		fninit
		push	bp
		mov	bp,sp
		push	ax
		mov	word ptr [bp-2],027Fh
		fldcw	word ptr [bp-2]
		fwait
		pop	ax
		pop	bp
		ret
__fpinit	endp
cseg		ends
		end
