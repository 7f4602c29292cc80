; 8-byte division and remainder, unsigned and signed. The caller pushes the
; divisor b, then the dividend a (8 bytes each, high word first), then the
; DGROUP offset of the result, and pops 18 bytes afterwards. A signed
; quotient is truncated toward zero and the remainder takes the dividend's
; sign. Keeps SI, DI, BP, DS and ES.
		include	model.inc
		include	helpers/wide.inc
		segments

cseg		segment

; Divides the dividend on the stack by the divisor on the stack, both
; unsigned: the quotient replaces the dividend, the remainder is left in
; DX:CX:BX:AX (DX the highest word). Uses SI.

; One word of the quotient by a divisor of one word (SI), the remainder so
; far in DX.
divide_word	macro	w
		mov	ax,word ptr [bp+w]
		div	si
		mov	word ptr [bp+w],ax
		endm

udivide8	proc	near
		mov	ax,word ptr [bp+B1]
		or	ax,word ptr [bp+B2]
		or	ax,word ptr [bp+B3]
		jnz	udiv8_long
		; A divisor below 10000h: one DIV per word.
		mov	si,word ptr [bp+B0]
		xor	dx,dx
		divide_word	A3
		divide_word	A2
		divide_word	A1
		divide_word	A0
		mov	ax,dx
		xor	bx,bx
		xor	cx,cx
		xor	dx,dx
		ret
udiv8_long:	; Bit by bit: the dividend shifts into the remainder and the
		; quotient bits into the dividend's place. Leading zero words
		; of the dividend are skipped whole.
		xor	ax,ax
		xor	bx,bx
		xor	cx,cx
		xor	dx,dx
		mov	si,64
udiv8_skip:	cmp	word ptr [bp+A3],0
		jne	udiv8_loop
		push	word ptr [bp+A2]
		pop	word ptr [bp+A3]
		push	word ptr [bp+A1]
		pop	word ptr [bp+A2]
		push	word ptr [bp+A0]
		pop	word ptr [bp+A1]
		mov	word ptr [bp+A0],0
		sub	si,16
		jnz	udiv8_skip
		ret
udiv8_loop:	shl	word ptr [bp+A0],1
		rcl	word ptr [bp+A1],1
		rcl	word ptr [bp+A2],1
		rcl	word ptr [bp+A3],1
		rcl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		jc	udiv8_sub		; 65 bits: above any divisor
		cmp	dx,word ptr [bp+B3]
		jb	udiv8_next
		ja	udiv8_sub
		cmp	cx,word ptr [bp+B2]
		jb	udiv8_next
		ja	udiv8_sub
		cmp	bx,word ptr [bp+B1]
		jb	udiv8_next
		ja	udiv8_sub
		cmp	ax,word ptr [bp+B0]
		jb	udiv8_next
udiv8_sub:	sub	ax,word ptr [bp+B0]
		sbb	bx,word ptr [bp+B1]
		sbb	cx,word ptr [bp+B2]
		sbb	dx,word ptr [bp+B3]
		inc	word ptr [bp+A0]
udiv8_next:	dec	si
		jnz	udiv8_loop
		ret
udivide8	endp

; Makes both operands' magnitudes; DI gets the dividend's sign in bit 15
; and, in bit 14, whether the signs differ.
magnitudes	macro
		local	positive_a, positive_b
		mov	di,word ptr [bp+A3]
		and	di,8000h
		cmp	word ptr [bp+A3],0
		jge	positive_a
		negate8	A0
positive_a:	cmp	word ptr [bp+B3],0
		jge	positive_b
		negate8	B0
		xor	di,4000h
positive_b:	mov	ax,di
		shr	ax,1
		xor	di,ax
		endm

; Stores DX:CX:BX:AX at the result and returns.
finish8		macro
		store8
		leave8
		endm

		routine	__sbr_div8
		enter8
		call	udivide8
		load8	A0
		finish8
__sbr_div8	endp

		routine	__sbr_mod8
		enter8
		call	udivide8
		finish8
__sbr_mod8	endp

		routine	__sbr_idiv8
		enter8
		magnitudes
		call	udivide8
		load8	A0
		test	di,4000h
		jz	idiv8_done
		negate8r
idiv8_done:	finish8
__sbr_idiv8	endp

		routine	__sbr_imod8
		enter8
		magnitudes
		call	udivide8
		test	di,8000h
		jz	imod8_done
		negate8r
imod8_done:	finish8
__sbr_imod8	endp

cseg		ends
		end
