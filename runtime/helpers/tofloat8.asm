; Conversions of 8-byte integers, signed ("i8") and unsigned ("u8"), to
; double ("d") and float ("f"), correctly rounded (to nearest, ties to
; even). The caller pushes the integer (8 bytes, high word first), then the
; DGROUP offset of the result, and pops 10 bytes afterwards. Integer-only
; code: the same module serves the coprocessor and the emulator. Keeps SI,
; DI, BP, DS and ES.
		include	model.inc
		include	helpers/wide.inc
		segments

cseg		segment

; Shifts DX:CX:BX:AX (not zero) left until the top bit is set; SI counts
; the bits shifted.
normalize8	proc	near
		xor	si,si
norm8_words:	or	dx,dx
		jnz	norm8_bits
		mov	dx,cx
		mov	cx,bx
		mov	bx,ax
		xor	ax,ax
		add	si,16
		jmp	norm8_words
norm8_bits:	js	norm8_done
		shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		inc	si
		or	dx,dx
		jmp	norm8_bits
norm8_done:	ret
normalize8	endp

; The double of the unsigned value in DX:CX:BX:AX, in DX:CX:BX:AX. The
; normalized value's top 53 bits are the significand, its 11 bits below them
; decide the rounding; the exponent field is added to the significand's
; leading bit, so that a rounding up to the next power of two carries into
; the exponent.
todouble	proc	near
		mov	di,ax
		or	di,bx
		or	di,cx
		or	di,dx
		jz	todouble_done		; zero is all zero bits
		call	normalize8
		; DI = 1 to round up: the half bit set, and a bit below it or
		; the lowest kept bit set.
		mov	di,ax
		and	di,0FFFh
		test	di,400h
		jz	todouble_even
		test	di,0BFFh
		jz	todouble_even
		mov	di,1
		jmp	todouble_shift
todouble_even:	xor	di,di
todouble_shift:	mov	al,ah			; right by 8
		mov	ah,bl
		mov	bl,bh
		mov	bh,cl
		mov	cl,ch
		mov	ch,dl
		mov	dl,dh
		xor	dh,dh
		shr	dx,1			; and by 3
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		add	ax,di
		adc	bx,0
		adc	cx,0
		adc	dx,0
		; The biased exponent minus one (1023 + 63 - SI - 1) at bit 4
		; of the top word.
		mov	di,1085
		sub	di,si
		shl	di,1
		shl	di,1
		shl	di,1
		shl	di,1
		add	dx,di
todouble_done:	ret
todouble	endp

; The float of the unsigned value in DX:CX:BX:AX, in DX:AX (as todouble,
; with 24 significand bits).
tofloat		proc	near
		mov	di,ax
		or	di,bx
		or	di,cx
		or	di,dx
		jz	tofloat_done
		call	normalize8
		mov	di,cx			; the bits below the half bit
		and	di,7Fh
		or	di,bx
		or	di,ax
		mov	al,ch			; DX:AX = DX:CX right by 8
		mov	ah,dl
		mov	dl,dh
		xor	dh,dh
		test	cl,80h
		jz	tofloat_exp
		or	di,di
		jnz	tofloat_up
		test	ch,1
		jz	tofloat_exp
tofloat_up:	add	ax,1
		adc	dx,0
tofloat_exp:	mov	di,189			; 127 + 63 - SI - 1, at bit 7
		sub	di,si
		mov	cl,7
		shl	di,cl
		add	dx,di
tofloat_done:	ret
tofloat		endp

; A negative value's magnitude, with the sign kept on the stack.
magnitude8	macro
		local	positive
		push	dx
		or	dx,dx
		jns	positive
		negate8r
positive:
		endm

; The sign taken back into the top word of the result.
sign8		macro
		local	positive
		pop	di
		or	di,di
		jns	positive
		or	dx,8000h
positive:
		endm

storefloat	macro
		mov	si,word ptr [bp+RES]
		mov	word ptr [si],ax
		mov	word ptr [si+2],dx
		endm

		routine	__sbr_u8tod
		enter8
		load8	A0
		call	todouble
		store8
		leave8
__sbr_u8tod	endp

		routine	__sbr_i8tod
		enter8
		load8	A0
		magnitude8
		call	todouble
		sign8
		store8
		leave8
__sbr_i8tod	endp

		routine	__sbr_u8tof
		enter8
		load8	A0
		call	tofloat
		storefloat
		leave8
__sbr_u8tof	endp

		routine	__sbr_i8tof
		enter8
		load8	A0
		magnitude8
		call	tofloat
		sign8
		storefloat
		leave8
__sbr_i8tof	endp

cseg		ends
		end
