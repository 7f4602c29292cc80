; Conversions of double ("d") and float ("f") to 8-byte integers, signed
; ("i8") and unsigned ("u8"), truncated toward zero. The caller pushes the
; floating value (8 or 4 bytes, high word first), then the DGROUP offset of
; the result, and pops 10 or 6 bytes afterwards. A negative value becomes
; the two's complement of its magnitude; a value out of the range (2^63 or
; more in magnitude for a signed result, 2^64 for an unsigned one), an
; infinity or a NaN gives 8000000000000000h, as the coprocessor's store
; does. Integer-only code: the same module serves the coprocessor and the
; emulator. Keeps SI, DI, BP, DS and ES.
		include	model.inc
		include	helpers/wide.inc
		segments

cseg		segment

; Shifts the significand in DX:CX:BX:AX by DI bits (left when positive,
; right when negative, at most 63 either way).
scale8		proc	near
		or	di,di
		js	scale8_right
scale8_left:	cmp	di,16
		jb	scale8_lbits
		mov	dx,cx
		mov	cx,bx
		mov	bx,ax
		xor	ax,ax
		sub	di,16
		jmp	scale8_left
scale8_lbits:	or	di,di
		jz	scale8_done
scale8_lloop:	shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		dec	di
		jnz	scale8_lloop
		ret
scale8_right:	neg	di
scale8_rwords:	cmp	di,16
		jb	scale8_rbits
		mov	ax,bx
		mov	bx,cx
		mov	cx,dx
		xor	dx,dx
		sub	di,16
		jmp	scale8_rwords
scale8_rbits:	or	di,di
		jz	scale8_done
scale8_rloop:	shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		dec	di
		jnz	scale8_rloop
scale8_done:	ret
scale8		endp

; Stores DX:CX:BX:AX, negated when SI (the floating value's top word) is
; negative, and returns.
finish8		proc	near
		or	si,si
		jns	finish8_store
		negate8r
finish8_store:	store8
		ret
finish8		endp

; The integer of the double on the stack in DX:CX:BX:AX, its magnitude
; with the sign in SI (the double's top word); AX holds the largest
; exponent (the power of two) allowed.
fromdouble	proc	near
		mov	si,word ptr [bp+A0+6]
		mov	di,si			; the biased exponent
		and	di,7FF0h
		mov	cl,4
		shr	di,cl
		sub	di,1023
		jb	fromdouble_zero		; below 1 in magnitude
		cmp	di,ax
		ja	fromdouble_huge
		mov	ax,word ptr [bp+A0]
		mov	bx,word ptr [bp+A0+2]
		mov	cx,word ptr [bp+A0+4]
		mov	dx,si
		and	dx,0Fh
		or	dx,10h			; the leading bit
		sub	di,52
		jmp	scale8
fromdouble_zero:
		xor	ax,ax
		xor	bx,bx
		xor	cx,cx
		xor	dx,dx
		ret
fromdouble_huge:
		xor	ax,ax
		xor	bx,bx
		xor	cx,cx
		mov	dx,8000h
		xor	si,si
		ret
fromdouble	endp

; The same for the float on the stack.
fromfloat	proc	near
		mov	si,word ptr [bp+A0+2]
		mov	di,si
		and	di,7F80h
		mov	cl,7
		shr	di,cl
		sub	di,127
		jb	fromdouble_zero
		cmp	di,ax
		ja	fromdouble_huge
		mov	ax,word ptr [bp+A0]
		mov	bx,si
		and	bx,7Fh
		or	bx,80h
		xor	cx,cx
		xor	dx,dx
		sub	di,23
		jmp	scale8
fromfloat	endp

convert8	macro	name, body, limit
		routine	name
		enter8
		mov	ax,limit
		call	body
		call	finish8
		leave8
name		endp
		endm

		convert8	__sbr_dtoi8, fromdouble, 62
		convert8	__sbr_dtou8, fromdouble, 63
		convert8	__sbr_ftoi8, fromfloat, 62
		convert8	__sbr_ftou8, fromfloat, 63

cseg		ends
		end
