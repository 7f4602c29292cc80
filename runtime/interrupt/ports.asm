; Port I/O: int inp(unsigned port), unsigned inpw(unsigned port),
; int outp(unsigned port, int value), unsigned outpw(unsigned port,
; unsigned value).
		include	model.inc
		segments

cseg		segment
		routine	_inp
		push	bp
		mov	bp,sp
		mov	dx,word ptr [bp+ARG]
		in	al,dx
		xor	ah,ah
		pop	bp
		ret
_inp		endp

		routine	_inpw
		push	bp
		mov	bp,sp
		mov	dx,word ptr [bp+ARG]
		in	ax,dx
		pop	bp
		ret
_inpw		endp

		routine	_outp
		push	bp
		mov	bp,sp
		mov	dx,word ptr [bp+ARG]
		mov	ax,word ptr [bp+ARG+2]
		out	dx,al
		xor	ah,ah
		pop	bp
		ret
_outp		endp

		routine	_outpw
		push	bp
		mov	bp,sp
		mov	dx,word ptr [bp+ARG]
		mov	ax,word ptr [bp+ARG+2]
		out	dx,ax
		pop	bp
		ret
_outpw		endp
cseg		ends
		end
