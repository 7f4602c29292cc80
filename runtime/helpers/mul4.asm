; 32-bit multiplication: DX:AX times the 4 bytes pushed by the caller; the
; product's low 32 bits in DX:AX (the same signed or not). Keeps every
; register but AX and DX.
		include	model.inc
		segments

cseg		segment
		routine	sbr_mul4
mul4_body:	push	bp
		mov	bp,sp
		push	bx
		push	cx
		mov	bx,ax			; BX = low factor word
		mov	cx,dx			; CX = high factor word
		mov	ax,word ptr [bp+ARG+2]
		mul	bx			; a.lo * b.hi
		xchg	ax,cx			; CX = partial, AX = a.hi
		mul	word ptr [bp+ARG]	; a.hi * b.lo
		add	cx,ax
		mov	ax,bx
		mul	word ptr [bp+ARG]	; a.lo * b.lo
		add	dx,cx
		pop	cx
		pop	bx
		pop	bp
		ret
sbr_mul4	endp

		routine	sbr_imul4
		jmp	mul4_body
sbr_imul4	endp
cseg		ends
		end
