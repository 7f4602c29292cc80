; Helper routines the compiler calls: 32-bit multiplication, division and
; remainder, structure copies and the stack check. Every routine keeps
; SI, DI, BP, DS and ES; results are in DX:AX.
		option	/g1 /u
		include	model.inc
		.8086
DGROUP		group	kseg,dseg,bseg
		assume	cs:cseg,ds:DGROUP,ss:DGROUP,es:nothing
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
overflow	db	"stack overflow",13,10
dseg		ends
; The stack's lowest address is a DGROUP offset: declared outside the code
; segment, so that its frame is the group.
		extrn	__stack_bottom:byte
bseg		segment	word public 'BSS'
bseg		ends
sseg		segment	para stack 'STACK'
sseg		ends

cseg		segment	word public 'CODE'

; DX:AX times the 4-byte argument (the low 32 bits are the same signed or
; not).
		routine	sbr_mul4
mul4_body:	push	bp
		mov	bp,sp
		push	bx
		push	cx
		push	si
		mov	si,ax
		mov	cx,dx
		mov	ax,word ptr [bp+ARG+2]
		mul	si
		mov	bx,ax
		mov	ax,cx
		mul	word ptr [bp+ARG]
		add	bx,ax
		mov	ax,si
		mul	word ptr [bp+ARG]
		add	dx,bx
		pop	si
		pop	cx
		pop	bx
		pop	bp
		ret
sbr_mul4	endp

		routine	sbr_imul4
		jmp	mul4_body
sbr_imul4	endp

; Unsigned 32-bit division of DX:AX by DI:SI: quotient in DX:AX, remainder
; in CX:BX. Near, for the routines of this segment.
udivide		proc	near
		push	bp
		xor	bx,bx
		xor	cx,cx
		mov	bp,32
udiv_loop:	shl	ax,1
		rcl	dx,1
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

; Loads the dividend (DX:AX) and the divisor (DI:SI) of a division call:
; the dividend was pushed last.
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

; Negates DX:AX.
negate		macro
		neg	ax
		adc	dx,0
		neg	dx
		endm

; Signed division: the magnitudes are divided, the quotient is negative
; when the signs differ, the remainder takes the sign of the dividend.
		routine	__sbr_idiv4
		operands
		push	dx
		xor	dx,di
		pop	dx
		pushf
		or	dx,dx
		jns	idiv_a
		negate
idiv_a:		or	di,di
		jns	idiv_b
		neg	si
		adc	di,0
		neg	di
idiv_b:		call	udivide
		popf
		jns	idiv_done
		negate
idiv_done:	finish
__sbr_idiv4	endp

		routine	__sbr_imod4
		operands
		push	dx
		or	dx,dx
		jns	imod_a
		negate
imod_a:		or	di,di
		jns	imod_b
		neg	si
		adc	di,0
		neg	di
imod_b:		call	udivide
		mov	ax,bx
		mov	dx,cx
		pop	bx
		or	bx,bx
		jns	imod_done
		negate
imod_done:	finish
__sbr_imod4	endp

; Structure copies: count, source, destination were pushed in that order.
		routine	__nmemcpy
		push	bp
		mov	bp,sp
		push	si
		push	di
		push	es
		push	ds
		pop	es
		mov	di,word ptr [bp+ARG]
		mov	si,word ptr [bp+ARG+2]
		mov	cx,word ptr [bp+ARG+4]
		cld
		rep	movsb
		pop	es
		pop	di
		pop	si
		pop	bp
		ret
__nmemcpy	endp

		routine	__fmemcpy
		push	bp
		mov	bp,sp
		push	si
		push	di
		push	es
		push	ds
		les	di,dword ptr [bp+ARG]
		lds	si,dword ptr [bp+ARG+4]
		mov	cx,word ptr [bp+ARG+8]
		cld
		rep	movsb
		pop	ds
		pop	es
		pop	di
		pop	si
		pop	bp
		ret
__fmemcpy	endp

; The stack check: AX bytes of locals must fit above the stack's bottom
; with room to spare; otherwise the program stops with exit code 255.
		routine	__stack_chk
		push	bx
		mov	bx,sp
		sub	bx,ax
		jb	stack_bad
		cmp	bx,offset DGROUP:__stack_bottom+256
		jb	stack_bad
		pop	bx
		ret
stack_bad:	mov	ah,40h
		mov	bx,2
		mov	cx,16
		mov	dx,offset overflow
		int	21h
		mov	ax,4CFFh
		int	21h
__stack_chk	endp

cseg		ends
		end
