; 8-byte shifts by a count in a word: left, logical right and arithmetic
; right. The caller pushes the count (2 bytes; taken modulo 64), then the
; value (8 bytes, high word first), then the DGROUP offset of the result,
; and pops 12 bytes afterwards. Keeps SI, DI, BP, DS and ES.
		include	model.inc
		segments

cseg		segment

RES		equ	ARG
A0		equ	ARG+2
A1		equ	ARG+4
A2		equ	ARG+6
A3		equ	ARG+8
COUNT		equ	ARG+10

; Loads the value into DX:CX:BX:AX (DX the highest word) and the count
; into SI.
load8		macro
		push	bp
		mov	bp,sp
		push	si
		push	di
		mov	ax,word ptr [bp+A0]
		mov	bx,word ptr [bp+A1]
		mov	cx,word ptr [bp+A2]
		mov	dx,word ptr [bp+A3]
		mov	si,word ptr [bp+COUNT]
		and	si,63
		endm

store8		macro
		mov	si,word ptr [bp+RES]
		mov	word ptr [si],ax
		mov	word ptr [si+2],bx
		mov	word ptr [si+4],cx
		mov	word ptr [si+6],dx
		pop	di
		pop	si
		pop	bp
		ret
		endm

		routine	__sbr_shl8
		load8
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
shl8_done:	store8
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
done:		store8
		endm

		routine	__sbr_shr8
		load8
		xor	di,di
		right8	shr
__sbr_shr8	endp

		routine	__sbr_sar8
		load8
		mov	di,dx
		shl	di,1
		sbb	di,di
		right8	sar
__sbr_sar8	endp

cseg		ends
		end
