; 32-bit division and remainder, unsigned and signed. The caller pushes the
; divisor, then the dividend (4 bytes each) and pops them afterwards; the
; quotient or the remainder comes back in DX:AX. A signed quotient is
; truncated toward zero and the remainder takes the dividend's sign. Keeps
; every register but AX and DX.
		include	model.inc
		segments

cseg		segment

; Unsigned division of DX:AX by DI:SI: quotient in DX:AX, remainder in
; CX:BX. A divisor below 10000h takes one DIV when the quotient fits 16 bits
; and two otherwise; a larger one gives a quotient below 10000h, found bit
; by bit over the 16 low bits of the dividend (its high word, below the
; divisor, starts the remainder).
udivide		proc	near
		or	di,di
		jnz	udiv_long
		cmp	dx,si
		jae	udiv_two
		div	si			; the quotient fits 16 bits
		mov	bx,dx
		xor	dx,dx
		xor	cx,cx
		ret
udiv_two:	mov	cx,ax
		mov	ax,dx
		xor	dx,dx
		div	si			; high quotient word
		mov	bx,ax
		mov	ax,cx
		div	si			; low word, with the remainder
		mov	cx,0
		xchg	bx,dx			; DX = high quotient, BX = remainder
		ret
udiv_long:	push	bp
		mov	bx,dx
		xor	cx,cx
		xor	dx,dx
		mov	bp,16
udiv_loop:	shl	ax,1
		rcl	bx,1
		rcl	cx,1
		cmp	cx,di
		jb	udiv_next
		ja	udiv_sub
		cmp	bx,si
		jb	udiv_next
udiv_sub:	sub	bx,si
		sbb	cx,di
		inc	ax
udiv_next:	dec	bp
		jnz	udiv_loop
		pop	bp
		ret
udivide		endp

; Loads the dividend (DX:AX) and the divisor (DI:SI) after saving what the
; routines keep.
operands	macro
		push	bp
		mov	bp,sp
		push	bx
		push	cx
		push	si
		push	di
		mov	ax,word ptr [bp+ARG]
		mov	dx,word ptr [bp+ARG+2]
		mov	si,word ptr [bp+ARG+4]
		mov	di,word ptr [bp+ARG+6]
		endm

finish		macro
		pop	di
		pop	si
		pop	cx
		pop	bx
		pop	bp
		ret
		endm

negate		macro	high, low
		neg	high
		neg	low
		sbb	high,0
		endm

		routine	__sbr_div4
		operands
		call	udivide
		finish
__sbr_div4	endp

		routine	__sbr_mod4
		operands
		call	udivide
		mov	ax,bx
		mov	dx,cx
		finish
__sbr_mod4	endp

; Makes both operands non-negative; CX's sign bit tells whether the
; dividend was negative, BX's whether the signs differed.
magnitudes	proc	near
		mov	cx,dx
		mov	bx,dx
		xor	bx,di
		or	dx,dx
		jns	mag_a
		negate	dx, ax
mag_a:		or	di,di
		jns	mag_b
		negate	di, si
mag_b:		ret
magnitudes	endp

		routine	__sbr_idiv4
		operands
		call	magnitudes
		push	bx
		call	udivide
		pop	bx
		or	bx,bx
		jns	idiv_done
		negate	dx, ax
idiv_done:	finish
__sbr_idiv4	endp

		routine	__sbr_imod4
		operands
		call	magnitudes
		push	cx
		call	udivide
		mov	ax,bx
		mov	dx,cx
		pop	cx
		or	cx,cx
		jns	imod_done
		negate	dx, ax
imod_done:	finish
__sbr_imod4	endp
cseg		ends
		end
