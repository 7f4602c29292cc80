; 8-byte division and remainder, unsigned and signed. The caller pushes the
; divisor b, then the dividend a (8 bytes each, high word first), then the
; DGROUP offset of the result, and pops 18 bytes afterwards. A signed
; quotient is truncated toward zero and the remainder takes the dividend's
; sign. Keeps SI, DI, BP, DS and ES.
		include	model.inc
		segments

cseg		segment

RES		equ	ARG
A0		equ	ARG+2
A1		equ	ARG+4
A2		equ	ARG+6
A3		equ	ARG+8
B0		equ	ARG+10
B1		equ	ARG+12
B2		equ	ARG+14
B3		equ	ARG+16

; Divides the dividend on the stack by the divisor on the stack, both
; unsigned: the quotient replaces the dividend, the remainder is left in
; DX:CX:BX:AX (DX the highest word). Uses SI.
udivide8	proc	near
		mov	ax,word ptr [bp+B1]
		or	ax,word ptr [bp+B2]
		or	ax,word ptr [bp+B3]
		jnz	udiv8_long
		; A divisor below 10000h: one DIV per word.
		mov	si,word ptr [bp+B0]
		xor	dx,dx
		mov	ax,word ptr [bp+A3]
		div	si
		mov	word ptr [bp+A3],ax
		mov	ax,word ptr [bp+A2]
		div	si
		mov	word ptr [bp+A2],ax
		mov	ax,word ptr [bp+A1]
		div	si
		mov	word ptr [bp+A1],ax
		mov	ax,word ptr [bp+A0]
		div	si
		mov	word ptr [bp+A0],ax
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

; Negates the 8 bytes at [bp+w].
negate8		macro	w
		not	word ptr [bp+w+6]
		not	word ptr [bp+w+4]
		not	word ptr [bp+w+2]
		neg	word ptr [bp+w]
		sbb	word ptr [bp+w+2],-1
		sbb	word ptr [bp+w+4],-1
		sbb	word ptr [bp+w+6],-1
		endm

; Negates DX:CX:BX:AX.
negate8r	macro
		not	dx
		not	cx
		not	bx
		neg	ax
		sbb	bx,-1
		sbb	cx,-1
		sbb	dx,-1
		endm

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

enter8		macro
		push	bp
		mov	bp,sp
		push	si
		push	di
		endm

; Stores DX:CX:BX:AX at the result and returns.
leave8		macro
		push	bx
		mov	bx,word ptr [bp+RES]
		mov	word ptr [bx],ax
		pop	word ptr [bx+2]
		mov	word ptr [bx+4],cx
		mov	word ptr [bx+6],dx
		pop	di
		pop	si
		pop	bp
		ret
		endm

; The quotient into DX:CX:BX:AX.
quotient	macro
		mov	ax,word ptr [bp+A0]
		mov	bx,word ptr [bp+A1]
		mov	cx,word ptr [bp+A2]
		mov	dx,word ptr [bp+A3]
		endm

		routine	__sbr_div8
		enter8
		call	udivide8
		quotient
		leave8
__sbr_div8	endp

		routine	__sbr_mod8
		enter8
		call	udivide8
		leave8
__sbr_mod8	endp

		routine	__sbr_idiv8
		enter8
		magnitudes
		call	udivide8
		quotient
		test	di,4000h
		jz	idiv8_done
		negate8r
idiv8_done:	leave8
__sbr_idiv8	endp

		routine	__sbr_imod8
		enter8
		magnitudes
		call	udivide8
		test	di,8000h
		jz	imod8_done
		negate8r
imod8_done:	leave8
__sbr_imod8	endp

cseg		ends
		end
