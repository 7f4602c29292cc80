; 32-bit multiplication: DX:AX times the 4 bytes pushed by the caller; the
; product's low 32 bits in DX:AX (the same signed or not). Keeps every
; register but AX and DX. When both high words are 0 one MUL does.
		include	model.inc
		segments

cseg		segment
		routine	sbr_mul4
mul4_body:	push	bx
		mov	bx,sp			; the factor at ss:[bx+ARG]
		or	dx,dx
		jnz	full
		cmp	word ptr ss:[bx+ARG+2],0
		jne	full
		mul	word ptr ss:[bx+ARG]
		pop	bx
		ret
full:		push	cx
		mov	cx,ax			; CX = a.lo
		mov	ax,dx
		mul	word ptr ss:[bx+ARG]	; a.hi * b.lo
		xchg	ax,cx			; CX = partial, AX = a.lo
		push	ax
		mul	word ptr ss:[bx+ARG+2]	; a.lo * b.hi
		add	cx,ax
		pop	ax
		mul	word ptr ss:[bx+ARG]	; a.lo * b.lo
		add	dx,cx
		pop	cx
		pop	bx
		ret
sbr_mul4	endp

		routine	sbr_imul4
		jmp	mul4_body
sbr_imul4	endp
cseg		ends
		end
