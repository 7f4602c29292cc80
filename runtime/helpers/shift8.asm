; 8-byte shifts by a count in a word: left, logical right and arithmetic
; right. The caller pushes the count (2 bytes; taken modulo 64), then the
; value (8 bytes, high word first), then the DGROUP offset of the result,
; and pops 12 bytes afterwards. Keeps SI, DI, BP, DS and ES.
		include	model.inc
		include	helpers/wide.inc
		segments

cseg		segment

COUNT		equ	A0+8

; The value into DX:CX:BX:AX, the count into SI.
enter_shift	macro
		enter8
		load8	A0
		mov	si,word ptr [bp+COUNT]
		and	si,63
		endm

leave_shift	macro
		store8
		leave8
		endm

		routine	__sbr_shl8
		enter_shift
shl8_words:	cmp	si,16
		jb	shl8_bits
		mov	dx,cx
		mov	cx,bx
		mov	bx,ax
		xor	ax,ax
		sub	si,16
		jmp	shl8_words
shl8_bits:	or	si,si
		jz	shl8_done
shl8_loop:	shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		dec	si
		jnz	shl8_loop
shl8_done:	leave_shift
__sbr_shl8	endp

; The right shifts: DI is the word shifted in at the top (0, or the sign).
right8		macro	top
		local	words, bits, next, done
words:		cmp	si,16
		jb	bits
		mov	ax,bx
		mov	bx,cx
		mov	cx,dx
		mov	dx,di
		sub	si,16
		jmp	words
bits:		or	si,si
		jz	done
next:		top	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		dec	si
		jnz	next
done:		leave_shift
		endm

		routine	__sbr_shr8
		enter_shift
		xor	di,di
		right8	shr
__sbr_shr8	endp

		routine	__sbr_sar8
		enter_shift
		mov	di,dx
		shl	di,1
		sbb	di,di
		right8	sar
__sbr_sar8	endp

cseg		ends
		end
