; 8-byte multiplication: the low 64 bits of a times b (the same signed or
; not). The caller pushes b, then a (8 bytes each, high word first), then
; the DGROUP offset of the result, and pops 18 bytes afterwards. Keeps SI,
; DI, BP, DS and ES.
		include	model.inc
		include	helpers/wide.inc
		segments

cseg		segment

; Adds the product of two words to the result words lo:hi (and the carry
; into top when given).
product		macro	x, y, lo, hi, top
		mov	ax,word ptr [bp+x]
		mul	word ptr [bp+y]
		add	lo,ax
		adc	hi,dx
IFNB <top>
		adc	top,0
ENDIF
		endm

; The low word of a product added to the top word of the result.
lowproduct	macro	x, y
		mov	ax,word ptr [bp+x]
		mul	word ptr [bp+y]
		add	di,ax
		endm

; The result words: BX, CX, SI, DI from the lowest.
		routine	__sbr_mul8
		enter8
		mov	ax,word ptr [bp+A0]
		mul	word ptr [bp+B0]
		mov	bx,ax
		mov	cx,dx
		xor	si,si
		xor	di,di
		product	A0, B1, cx, si, di
		product	A1, B0, cx, si, di
		product	A1, B1, si, di
		; Factors below 2^32 have no more partial products.
		mov	ax,word ptr [bp+A2]
		or	ax,word ptr [bp+A3]
		or	ax,word ptr [bp+B2]
		or	ax,word ptr [bp+B3]
		jz	mul8_store
		product	A0, B2, si, di
		product	A2, B0, si, di
		lowproduct	A0, B3
		lowproduct	A1, B2
		lowproduct	A2, B1
		lowproduct	A3, B0
mul8_store:	mov	ax,bx
		mov	bx,cx
		mov	cx,si
		mov	dx,di
		store8
		leave8
__sbr_mul8	endp

cseg		ends
		end
