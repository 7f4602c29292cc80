; IEEE 754 double-precision emulation of the coprocessor operations that
; compiled code calls when it is built for the emulator.
;
; The emulated register stack holds eight values in an unpacked form, each a
; slot of SLOT bytes:
;   M0..M3  the 64-bit significand, M3 the most significant word; for a
;           finite non-zero value bit 63 is set (the leading one is explicit)
;   EXPO    the exponent: the value is significand / 2^63 * 2^EXPO
;   SGN     80h for negative, 0 for positive
;   TAG     T_NUM (finite, non-zero), T_ZERO, T_INF or T_NAN
; Zero has EXPO 8000h and a zero significand, infinity and NaN have EXPO
; 7FFFh (infinity with the significand 8000 0000 0000 0000h), so that
; magnitudes compare as (EXPO signed, significand unsigned).
;
; Every value on the stack is a double: each operation rounds its result to
; nearest even at double precision (subnormals included), so stores of
; doubles are exact and the low 11 significand bits of a stored value are
; zero.
;
; Loads push, stores pop. The arithmetic routines take the two values on
; top: st0 (loaded last) and st1 (loaded before); they pop st0 and leave the
; result in its place:
;   add  st1 + st0      sub  st1 - st0
;   mul  st0 * st1      div  st0 / st1
; (the compiler loads the left operand of * and / last). cmp compares st1
; with st0, pops both and leaves the flags of an unsigned comparison:
; CF for less, ZF for equal, CF, ZF and PF for unordered, as the
; coprocessor's status word does after sahf.
;
; Loads and stores take the address of the memory operand, pushed by the
; caller (an offset into DGROUP, or a far address with far data). Integer
; stores truncate toward zero; a NaN, an infinity or a value out of range
; stores the integer 8000h (80000000h), as the coprocessor does. A NaN
; operand of an arithmetic operation gives that NaN made quiet (st1's first
; for add and sub, st0's for mul and div); an invalid operation gives the
; default NaN FFF8 0000 0000 0000h. The routines keep SI, DI, BP and DS.
		option	/g1 /u /or
		include	float/fpmodel.inc

SLOT		equ	12
SLOTS		equ	8
M0		equ	0
M1		equ	2
M2		equ	4
M3		equ	6
EXPO		equ	8
SGN		equ	10
TAG		equ	11
T_NUM		equ	0
T_ZERO		equ	1
T_INF		equ	2
T_NAN		equ	3
EXP_ZERO	equ	8000h
EXP_SPECIAL	equ	7FFFh

dseg		segment
; The top of the stack: the slot of st0.
em_top		dw	em_stack
dseg		ends
bseg		segment
em_stack	db	SLOT*SLOTS dup(?)
em_stack_end	label	byte
; Work area of the division: the divisor, the remainder and the quotient.
em_divisor	dw	4 dup(?)
em_remainder	dw	4 dup(?)
em_quotient	dw	4 dup(?)
; Work area of the square root: the radicand's bits still to bring down
; and four times the root so far.
em_radicand	dw	4 dup(?)
em_root4	dw	4 dup(?)
bseg		ends

cseg		segment

; ---------------------------------------------------------------------------
; Stack movement.

; reg = the slot below the one reg points at (st1 of st0).
below		macro	reg
		local	in_range
		add	reg,SLOT
		cmp	reg,offset em_stack_end
		jb	in_range
		mov	reg,offset em_stack
in_range:
		endm

; DI = a new top slot (pushed).
push_slot	macro
		local	in_range
		mov	di,em_top
		sub	di,SLOT
		cmp	di,offset em_stack
		jae	in_range
		add	di,SLOT*SLOTS
in_range:	mov	em_top,di
		endm

; SI = the top slot, which is popped.
pop_slot	macro
		mov	si,em_top
		mov	ax,si
		below	ax
		mov	em_top,ax
		endm

; Entry of the operations on st0 and st1: SI = st0, DI = st1 (which gets
; the result); st0 is popped. operation_done returns.
two_operands	macro
		push	si
		push	di
		push	bp
		mov	si,em_top
		mov	di,si
		below	di
		mov	em_top,di
		endm

operation_done	macro
		pop	bp
		pop	di
		pop	si
		ret
		endm

; Frame of a load or store routine: ES:SI = the memory operand.
operand_in	macro
		push	bp
		mov	bp,sp
		push	si
		push	di
IF FARDATA
		les	si,dword ptr [bp+ARG]
ELSE
		mov	si,word ptr [bp+ARG]
		push	ds
		pop	es
ENDIF
		endm

operand_out	macro
		pop	di
		pop	si
		pop	bp
		ret
		endm

; Stores DX:CX:BX:AX into the significand of the slot at reg.
put_sig		macro	reg
		mov	[reg+M0],ax
		mov	[reg+M1],bx
		mov	[reg+M2],cx
		mov	[reg+M3],dx
		endm

; Loads DX:CX:BX:AX from the significand of the slot at reg.
get_sig		macro	reg
		mov	ax,[reg+M0]
		mov	bx,[reg+M1]
		mov	cx,[reg+M2]
		mov	dx,[reg+M3]
		endm

; Sets the slot at reg to zero, keeping its sign byte.
put_zero	macro	reg
		xor	ax,ax
		mov	[reg+M0],ax
		mov	[reg+M1],ax
		mov	[reg+M2],ax
		mov	[reg+M3],ax
		mov	word ptr [reg+EXPO],EXP_ZERO
		mov	byte ptr [reg+TAG],T_ZERO
		endm

; Sets the slot at reg to infinity, keeping its sign byte.
put_inf		macro	reg
		xor	ax,ax
		mov	[reg+M0],ax
		mov	[reg+M1],ax
		mov	[reg+M2],ax
		mov	word ptr [reg+M3],8000h
		mov	word ptr [reg+EXPO],EXP_SPECIAL
		mov	byte ptr [reg+TAG],T_INF
		endm

; ---------------------------------------------------------------------------
; Shared steps, near procedures that work on DX:CX:BX:AX (DX high).

; Shifts left until bit 63 is set (the value is not zero), subtracting the
; shift from SI.
em_normalize	proc	near
nz_words:	test	dx,dx
		jnz	nz_bytes
		mov	dx,cx
		mov	cx,bx
		mov	bx,ax
		xor	ax,ax
		sub	si,16
		jmp	nz_words
nz_bytes:	test	dh,dh
		jnz	nz_test
		mov	dh,dl
		mov	dl,ch
		mov	ch,cl
		mov	cl,bh
		mov	bh,bl
		mov	bl,ah
		mov	ah,al
		xor	al,al
		sub	si,8
		jmp	nz_test
nz_bits:	shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		dec	si
nz_test:	test	dx,dx
		jns	nz_bits
		ret
em_normalize	endp

; Shifts right by SI bits (SI >= 0), or-ing every bit shifted out into
; bit 0 (the sticky bit). SI is 0 afterwards.
em_shift_right	proc	near
		cmp	si,64
		jb	sr_words
		or	ax,bx
		or	ax,cx
		or	ax,dx
		xor	bx,bx
		xor	cx,cx
		xor	dx,dx
		neg	ax
		adc	bx,bx
		mov	ax,bx
		xor	bx,bx
		xor	si,si
		ret
sr_words:	cmp	si,16
		jb	sr_bytes
		add	ax,0FFFFh
		mov	ax,bx
		mov	bx,cx
		mov	cx,dx
		mov	dx,0
		jnc	sr_word_kept
		or	al,1
sr_word_kept:	sub	si,16
		jmp	sr_words
sr_bytes:	cmp	si,8
		jb	sr_bits
		add	al,0FFh
		mov	al,ah
		mov	ah,bl
		mov	bl,bh
		mov	bh,cl
		mov	cl,ch
		mov	ch,dl
		mov	dl,dh
		mov	dh,0
		jnc	sr_byte_kept
		or	al,1
sr_byte_kept:	sub	si,8
sr_bits:	test	si,si
		jz	sr_done
sr_bit:		shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		jnc	sr_bit_kept
		or	al,1
sr_bit_kept:	dec	si
		jnz	sr_bit
sr_done:	ret
em_shift_right	endp

; Rounds DX:CX:BX:AX (bit 63 set; bits 0-9 stand for everything below the
; rounding bit 10) to a double with the exponent SI and stores it into the
; slot at DI, whose sign byte is already set: overflow gives infinity,
; results below 2^-1022 are rounded as subnormals.
em_round	proc	near
		cmp	si,-1022
		jl	rd_subnormal
		test	ah,04h
		jz	rd_cut
		test	ax,0BFFh
		jz	rd_cut
		add	ax,0800h
		adc	bx,0
		adc	cx,0
		adc	dx,0
		jnc	rd_cut
		rcr	dx,1
		inc	si
rd_cut:		and	ax,0F800h
		cmp	si,1023
		jg	rd_overflow
rd_store:	put_sig	di
		mov	[di+EXPO],si
		mov	byte ptr [di+TAG],T_NUM
		ret
rd_overflow:	put_inf	di
		ret
rd_subnormal:	neg	si
		sub	si,1022
		call	em_shift_right
		mov	si,-1022
		test	ah,04h
		jz	rd_sub_cut
		test	ax,0BFFh
		jz	rd_sub_cut
		add	ax,0800h
		adc	bx,0
		adc	cx,0
		adc	dx,0
rd_sub_cut:	and	ax,0F800h
		mov	bp,ax
		or	bp,bx
		or	bp,cx
		or	bp,dx
		jz	rd_underflow
		call	em_normalize
		jmp	rd_store
rd_underflow:	put_zero di
		ret
em_round	endp

; Copies the slot at SI to the slot at DI.
em_copy		proc	near
		mov	ax,[si]
		mov	[di],ax
		mov	ax,[si+2]
		mov	[di+2],ax
		mov	ax,[si+4]
		mov	[di+4],ax
		mov	ax,[si+6]
		mov	[di+6],ax
		mov	ax,[si+8]
		mov	[di+8],ax
		mov	ax,[si+10]
		mov	[di+10],ax
		ret
em_copy		endp

; The result of an operation with a NaN operand: the NaN at SI made quiet,
; into the slot at DI.
em_quiet_nan	proc	near
		call	em_copy
		or	byte ptr [di+M3+1],40h
		ret
em_quiet_nan	endp

; A NaN among the operands at BX (first choice) and DX gives its quiet
; form in the slot at DI; CF tells whether there was one.
em_nans		proc	near
		cmp	byte ptr [bx+TAG],T_NAN
		je	en_found
		mov	bx,dx
		cmp	byte ptr [bx+TAG],T_NAN
		je	en_found
		clc
		ret
en_found:	push	si
		mov	si,bx
		call	em_quiet_nan
		pop	si
		stc
		ret
em_nans		endp

; The default NaN into the slot at DI.
em_invalid	proc	near
		xor	ax,ax
		mov	[di+M0],ax
		mov	[di+M1],ax
		mov	[di+M2],ax
		mov	word ptr [di+M3],0C000h
		mov	word ptr [di+EXPO],EXP_SPECIAL
		mov	word ptr [di+SGN],(T_NAN shl 8) or 80h
		ret
em_invalid	endp

; ---------------------------------------------------------------------------
; Initialisation: an empty stack.

		routine	__fpinit
		mov	em_top,offset em_stack
		ret
__fpinit	endp

; ---------------------------------------------------------------------------
; Loads.

		routine	__eml_ldz
		push	di
		push_slot
		put_zero di
		mov	byte ptr [di+SGN],0
		pop	di
		ret
__eml_ldz	endp

; Double: sign, 11-bit biased exponent, 52-bit fraction.
		routine	__eml_ld8
		operand_in
		push_slot
		mov	ax,es:[si+6]
		mov	dl,ah
		and	dl,80h
		mov	[di+SGN],dl
		and	ax,7FF0h
		jz	l8_small
		cmp	ax,7FF0h
		je	l8_special
		shrk	ax,4
		sub	ax,1023
		mov	[di+EXPO],ax
		mov	byte ptr [di+TAG],T_NUM
		call	l8_fraction
		put_sig	di
		operand_out
l8_special:	mov	word ptr [di+EXPO],EXP_SPECIAL
		call	l8_fraction
		put_sig	di
		mov	byte ptr [di+TAG],T_INF
		and	dh,7Fh
		or	dx,cx
		or	dx,bx
		or	dx,ax
		jz	l8_done
		mov	byte ptr [di+TAG],T_NAN
l8_done:	operand_out
l8_small:	call	l8_fraction
		and	dh,7Fh
		mov	bp,ax
		or	bp,bx
		or	bp,cx
		or	bp,dx
		jz	l8_zero
		mov	si,-1022
		call	em_normalize
		mov	[di+EXPO],si
		mov	byte ptr [di+TAG],T_NUM
		put_sig	di
		operand_out
l8_zero:	put_zero di
		operand_out
__eml_ld8	endp

; DX:CX:BX:AX = the fraction of the double at ES:SI shifted to bits 62-11,
; with bit 63 set.
l8_fraction	proc	near
		mov	dx,es:[si+5]
		and	dh,0Fh
		or	dh,10h
		mov	cx,es:[si+3]
		mov	bx,es:[si+1]
		mov	ah,es:[si]
		xor	al,al
		rept	3
		shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		endm
		ret
l8_fraction	endp

; Float: sign, 8-bit biased exponent, 23-bit fraction.
		routine	__eml_ld4
		operand_in
		push_slot
		mov	dx,es:[si+1]
		mov	ah,es:[si]
		xor	al,al
		xor	bx,bx
		mov	[di+M0],bx
		mov	[di+M1],bx
		mov	cl,es:[si+3]
		and	cl,80h
		mov	[di+SGN],cl
		mov	cx,es:[si+2]
		and	cx,7F80h
		jz	l4_small
		cmp	cx,7F80h
		je	l4_special
		or	dh,80h
		mov	[di+M2],ax
		mov	[di+M3],dx
		shl	cx,1
		mov	cl,ch
		xor	ch,ch
		sub	cx,127
		mov	[di+EXPO],cx
		mov	byte ptr [di+TAG],T_NUM
		operand_out
l4_special:	mov	word ptr [di+EXPO],EXP_SPECIAL
		mov	byte ptr [di+TAG],T_INF
		or	dh,80h
		mov	[di+M2],ax
		mov	[di+M3],dx
		test	dx,7FFFh
		jnz	l4_nan
		test	ax,ax
		jz	l4_done
l4_nan:		mov	byte ptr [di+TAG],T_NAN
		or	byte ptr [di+M3+1],40h
l4_done:	operand_out
l4_small:	and	dh,7Fh
		mov	cx,ax
		or	cx,dx
		jz	l4_zero
		mov	cx,ax
		xor	ax,ax
		mov	si,-126
		call	em_normalize
		mov	[di+EXPO],si
		mov	byte ptr [di+TAG],T_NUM
		put_sig	di
		operand_out
l4_zero:	put_zero di
		operand_out
__eml_ld4	endp

; 2-byte integer.
		routine	__eml_ild2
		operand_in
		push_slot
		mov	dx,es:[si]
		xor	ax,ax
		xor	bx,bx
		xor	cx,cx
		mov	si,15
		jmp	int_load
__eml_ild2	endp

; 4-byte integer.
		routine	__eml_ild4
		operand_in
		push_slot
		mov	dx,es:[si+2]
		mov	cx,es:[si]
		xor	ax,ax
		xor	bx,bx
		mov	si,31
; The signed integer in DX:CX (with SI = 31) or DX (SI = 15) into the slot
; at DI.
int_load:	mov	byte ptr [di+SGN],0
		test	dx,dx
		jns	il_positive
		mov	byte ptr [di+SGN],80h
		not	dx
		neg	cx
		cmc
		adc	dx,0
il_positive:	mov	bp,dx
		or	bp,cx
		jz	il_zero
		call	em_normalize
		mov	[di+EXPO],si
		mov	byte ptr [di+TAG],T_NUM
		put_sig	di
		operand_out
il_zero:	put_zero di
		operand_out
__eml_ild4	endp

; ---------------------------------------------------------------------------
; Stores.

		routine	__eml_st8
		operand_in
		mov	di,si
		pop_slot
		push	word ptr [si+SGN]
		mov	al,[si+TAG]
		cmp	al,T_NUM
		jne	s8_special
		mov	bp,[si+EXPO]
		get_sig	si
		cmp	bp,-1022
		jl	s8_subnormal
		add	bp,1022
		jmp	s8_pack
s8_subnormal:	neg	bp
		sub	bp,1022
		mov	si,bp
		call	em_shift_right
		xor	bp,bp
; DX:CX:BX:AX >> 11 with the biased exponent BP minus 1 (the leading bit of
; the significand adds the 1) into the double at ES:DI.
s8_pack:	rept	3
		shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		endm
		mov	es:[di],ah
		mov	es:[di+1],bx
		mov	es:[di+3],cx
		mov	es:[di+5],dl
		mov	al,dh
		xor	ah,ah
		shlk	bp,4
		add	ax,bp
		jmp	s8_sign
s8_special:	cmp	al,T_INF
		jae	s8_inf_nan
		xor	ax,ax
		mov	es:[di],ax
		mov	es:[di+2],ax
		mov	es:[di+4],ax
		jmp	s8_sign
s8_inf_nan:	get_sig	si
		mov	bp,7FEh
		jmp	s8_pack
s8_sign:	pop	bx
		or	ah,bl
		mov	es:[di+6],ax
		operand_out
__eml_st8	endp

; Float: the value rounded to nearest even at 24 bits.
		routine	__eml_st4
		operand_in
		mov	di,si
		pop_slot
		mov	al,[si+TAG]
		cmp	al,T_NUM
		jne	s4_special
		mov	bp,[si+EXPO]
		push	word ptr [si+SGN]
		get_sig	si
		cmp	bp,-126
		jl	s4_subnormal
		add	bp,126
		jmp	s4_round
s4_subnormal:	neg	bp
		sub	bp,126
		mov	si,bp
		call	em_shift_right
		xor	bp,bp
; DX:CH keeps 24 bits, CL bit 7 rounds, the rest is sticky. BP is the
; biased exponent minus the leading bit.
s4_round:	or	ax,bx
		jz	s4_exact
		or	cl,1
s4_exact:	test	cl,80h
		jz	s4_pack
		test	cl,7Fh
		jnz	s4_up
		test	ch,1
		jz	s4_pack
s4_up:		add	ch,1
		adc	dx,0
		jnc	s4_pack
		rcr	dx,1
		inc	bp
s4_pack:	pop	bx
		cmp	bp,254
		jae	s4_overflow
		mov	al,dh
		xor	ah,ah
		mov	cl,7
		shl	bp,cl
		add	ax,bp
		or	ah,bl
		mov	es:[di+2],ax
		mov	es:[di],ch
		mov	es:[di+1],dl
		operand_out
s4_overflow:	xor	ax,ax
		mov	es:[di],ax
		mov	ah,bl
		or	ax,7F80h
		mov	es:[di+2],ax
		operand_out
s4_special:	mov	bl,[si+SGN]
		xor	ax,ax
		mov	es:[di],ax
		cmp	byte ptr [si+TAG],T_INF
		jb	s4_zero
		mov	ax,7F80h
		je	s4_zero
		mov	dx,[si+M3]
		mov	cx,[si+M2]
		mov	al,ch
		mov	ah,dl
		mov	es:[di],ax
		mov	al,dh
		and	al,7Fh
		or	al,0C0h
		mov	ah,7Fh
s4_zero:	or	ah,bl
		mov	es:[di+2],ax
		operand_out
__eml_st4	endp

; The value of the slot at SI truncated toward zero as a signed integer of
; BX + 1 bits (16 or 32) in DX:AX (AX for 16 bits); a value out of range, a
; NaN or an infinity gives the lowest one, 8000h or 8000 0000h.
em_truncate	proc	near
		mov	cl,[si+TAG]
		cmp	cl,T_ZERO
		je	tr_zero
		ja	tr_indefinite
		mov	cx,[si+EXPO]
		test	cx,cx
		js	tr_zero
		cmp	cx,bx
		jge	tr_indefinite
; |value| = the top 32 significand bits >> (31 - exponent).
		mov	dx,[si+M3]
		mov	ax,[si+M2]
		neg	cx
		add	cx,31
		cmp	cl,16
		jb	tr_shift
		mov	ax,dx
		xor	dx,dx
		sub	cl,16
		shr	ax,cl
		jmp	tr_sign
tr_shift:	jcxz	tr_sign
		mov	bx,dx
		shr	dx,cl
		shr	ax,cl
		neg	cl
		add	cl,16
		shl	bx,cl
		or	ax,bx
tr_sign:	test	byte ptr [si+SGN],80h
		jz	tr_done
		not	dx
		neg	ax
		cmc
		adc	dx,0
tr_done:	ret
tr_zero:	xor	ax,ax
		xor	dx,dx
		ret
tr_indefinite:	xor	ax,ax
		mov	dx,8000h
		cmp	bx,15
		jne	tr_done
		mov	ax,dx
		ret
em_truncate	endp

; 2-byte integer, truncated.
		routine	__eml_ist2
		operand_in
		mov	di,si
		pop_slot
		mov	bx,15
		call	em_truncate
		mov	es:[di],ax
		operand_out
__eml_ist2	endp

; 4-byte integer, truncated.
		routine	__eml_ist4
		operand_in
		mov	di,si
		pop_slot
		mov	bx,31
		call	em_truncate
		mov	es:[di],ax
		mov	es:[di+2],dx
		operand_out
__eml_ist4	endp

; ---------------------------------------------------------------------------
; Addition and subtraction: st1 + st0 and st1 - st0.

		routine	__eml_sub
		mov	al,80h
		jmp	short as_start
__eml_sub	endp

		routine	__eml_add
		xor	al,al
as_start:	two_operands
		mov	ah,[si+SGN]
		xor	ah,al
		mov	al,[di+SGN]
		mov	dl,[si+TAG]
		or	dl,[di+TAG]
		jz	as_numbers
		jmp	as_special
as_numbers:	mov	bp,[di+EXPO]
		sub	bp,[si+EXPO]
		jge	as_ordered
		xchg	si,di
		xchg	al,ah
		neg	bp
; DI = the operand with the larger exponent, SI the other, BP the
; difference of the exponents; AL the sign of DI's operand, AH the sign of
; SI's (negated for a subtraction).
as_ordered:	mov	bx,em_top
		mov	[bx+SGN],al
		xor	ah,al
		push	ax
		get_sig	si
		mov	si,bp
		call	em_shift_right
		mov	si,[di+EXPO]
		pop	bp
		test	bp,bp
		js	as_subtract
		add	ax,[di+M0]
		adc	bx,[di+M1]
		adc	cx,[di+M2]
		adc	dx,[di+M3]
		jnc	as_round
		rcr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		jnc	as_carried
		or	al,1
as_carried:	inc	si
as_round:	mov	di,em_top
		call	em_round
		jmp	as_done
as_subtract:	sub	ax,[di+M0]
		sbb	bx,[di+M1]
		sbb	cx,[di+M2]
		sbb	dx,[di+M3]
		mov	di,em_top
		jnc	as_reversed
		not	dx
		not	cx
		not	bx
		neg	ax
		cmc
		adc	bx,0
		adc	cx,0
		adc	dx,0
		jmp	as_normalize
as_reversed:	mov	bp,ax
		or	bp,bx
		or	bp,cx
		or	bp,dx
		jz	as_cancel
		xor	byte ptr [di+SGN],80h
as_normalize:	call	em_normalize
		call	em_round
		jmp	as_done
as_cancel:	put_zero di
		mov	byte ptr [di+SGN],0
		jmp	as_done
; At least one operand is zero, infinite or NaN. SI = st0, DI = st1 (the
; result), AL = st1's sign, AH = st0's sign (negated for a subtraction).
as_special:	mov	bx,di
		mov	dx,si
		call	em_nans
		jc	as_done
		mov	dl,[di+TAG]
		mov	dh,[si+TAG]
		cmp	dl,T_INF
		je	as_inf_st1
		cmp	dh,T_INF
		je	as_st0
		cmp	dl,T_ZERO
		jne	as_done
		cmp	dh,T_ZERO
		jne	as_st0
		and	al,ah
		mov	[di+SGN],al
		jmp	as_done
as_st0:		mov	bl,ah
		call	em_copy
		mov	[di+SGN],bl
		jmp	as_done
as_inf_st1:	cmp	dh,T_INF
		jne	as_done
		cmp	al,ah
		je	as_done
		call	em_invalid
as_done:	operation_done
__eml_add	endp

; ---------------------------------------------------------------------------
; Multiplication st0 * st1 and division st0 / st1.

; One row of the product: the significand at DI times the word CX, added to
; the product words at [BP+at] (the first row stores them).
mul_row		macro	at, first
		mov	ax,[di+M0]
		mul	cx
IF first
		mov	[bp+at],ax
ELSE
		add	[bp+at],ax
		adc	dx,0
ENDIF
		mov	bx,dx
		irp	word_at, <2,4,6>
		mov	ax,[di+word_at]
		mul	cx
		add	ax,bx
		adc	dx,0
IF first
		mov	[bp+at+word_at],ax
ELSE
		add	[bp+at+word_at],ax
		adc	dx,0
ENDIF
		mov	bx,dx
		endm
		mov	[bp+at+8],dx
		endm

		routine	__eml_mul
		mov	cl,0
		jmp	short md_start
__eml_mul	endp

		routine	__eml_div
		mov	cl,1
; Shared by multiplication (CL = 0) and division (CL = 1): the NaNs, zeros
; and infinities, and the sign of the result.
md_start:	two_operands
		mov	al,[si+TAG]
		or	al,[di+TAG]
		jz	md_numbers
		mov	bx,si
		mov	dx,di
		call	em_nans
		jc	md_done
		mov	al,[si+SGN]
		xor	[di+SGN],al
		mov	dl,[si+TAG]
		mov	dh,[di+TAG]
		test	cl,cl
		jnz	md_quotient
; A product: zero times infinity is invalid, else infinity wins over zero.
		cmp	dl,T_INF
		je	md_infinite
		cmp	dh,T_INF
		jne	md_zero
		xchg	dl,dh
md_infinite:	cmp	dh,T_ZERO
		je	md_invalid
		jmp	short md_inf
; A quotient: 0/0 and inf/inf are invalid, x/0 and inf/x infinite.
md_quotient:	cmp	dl,dh
		je	md_invalid
		cmp	dl,T_INF
		je	md_inf
		cmp	dh,T_ZERO
		je	md_inf
md_zero:	put_zero di
		jmp	short md_done
md_inf:		put_inf	di
		jmp	short md_done
md_invalid:	call	em_invalid
md_done:	operation_done
md_numbers:	mov	al,[si+SGN]
		xor	[di+SGN],al
		test	cl,cl
		jz	mu_numbers
		jmp	dv_numbers
mu_numbers:	mov	ax,[si+EXPO]
		add	ax,[di+EXPO]
		push	ax
		sub	sp,16
		mov	bp,sp
		mov	cx,[si+M0]
		mul_row	0, 1
		mov	cx,[si+M1]
		mul_row	2, 0
		mov	cx,[si+M2]
		mul_row	4, 0
		mov	cx,[si+M3]
		mul_row	6, 0
		mov	dx,[bp+14]
		mov	cx,[bp+12]
		mov	bx,[bp+10]
		mov	ax,[bp+8]
		mov	si,[bp+6]
		mov	di,[bp+4]
		or	di,[bp+2]
		or	di,[bp]
		add	sp,16
		pop	bp
		test	dx,dx
		js	mu_high
		shl	si,1
		rcl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		jmp	mu_sticky
mu_high:	inc	bp
mu_sticky:	or	di,si
		jz	mu_exact
		or	al,1
mu_exact:	mov	si,bp
		mov	di,em_top
		call	em_round
		operation_done

; The significands of a division.
dv_numbers:	mov	bp,[si+EXPO]
		sub	bp,[di+EXPO]
		get_sig	di
		mov	em_divisor,ax
		mov	em_divisor+2,bx
		mov	em_divisor+4,cx
		mov	em_divisor+6,dx
; R = the dividend, less the divisor when it is at least the divisor (the
; quotient's leading 1, which the carry flag keeps); R < D afterwards.
		get_sig	si
		cmp	dx,em_divisor+6
		jne	dv_compared
		cmp	cx,em_divisor+4
		jne	dv_compared
		cmp	bx,em_divisor+2
		jne	dv_compared
		cmp	ax,em_divisor
dv_compared:	jb	dv_below
		sub	ax,em_divisor
		sbb	bx,em_divisor+2
		sbb	cx,em_divisor+4
		sbb	dx,em_divisor+6
		stc
		jmp	dv_start
dv_below:	dec	bp
		clc
dv_start:	pushf
		push	bp
		mov	em_remainder,ax
		mov	em_remainder+2,bx
		mov	em_remainder+4,cx
		mov	em_remainder+6,dx
; Q = floor(R * 2^64 / D) a word at a time, from the top: the estimate
; (r3:r2) / d3 is at most 2 too large (D is normalised) and is corrected
; while (R:0) - q D is negative; that difference is the next R.
		mov	di,offset em_quotient+6
dv_word:	mov	dx,em_remainder+6
		mov	ax,em_remainder+4
		cmp	dx,em_divisor+6
		jae	dv_most
		div	em_divisor+6
		jmp	dv_estimate
dv_most:	mov	ax,0FFFFh
dv_estimate:	mov	si,ax
; (R:0) - q D column by column: CX carries the product's high word and the
; borrow, BX holds the word not yet stored (the remainder moves up a word).
		mul	em_divisor
		neg	ax
		mov	bx,ax
		adc	dx,0
		mov	cx,dx
		irp	column, <2,4,6>
		mov	ax,em_divisor+column
		mul	si
		add	ax,cx
		adc	dx,0
		mov	cx,em_remainder+column-2
		sub	cx,ax
		adc	dx,0
		mov	em_remainder+column-2,bx
		mov	bx,cx
		mov	cx,dx
		endm
		mov	ax,em_remainder+6
		mov	em_remainder+6,bx
		sub	ax,cx
		jz	dv_fixed
; Negative: one divisor back, until the top word returns to 0.
dv_correct:	dec	si
		mov	bx,em_divisor
		add	em_remainder,bx
		mov	bx,em_divisor+2
		adc	em_remainder+2,bx
		mov	bx,em_divisor+4
		adc	em_remainder+4,bx
		mov	bx,em_divisor+6
		adc	em_remainder+6,bx
		adc	ax,0
		jnz	dv_correct
dv_fixed:	mov	[di],si
		sub	di,2
		cmp	di,offset em_quotient
		jae	dv_word
; With the leading 1 the quotient is 1.Q: shifted down a bit, the bit
; shifted out joins the sticky bit.
		mov	ax,em_remainder
		or	ax,em_remainder+2
		or	ax,em_remainder+4
		or	ax,em_remainder+6
		mov	ax,em_quotient
		mov	bx,em_quotient+2
		mov	cx,em_quotient+4
		mov	dx,em_quotient+6
		jz	dv_exact
		or	al,1
dv_exact:	pop	si
		popf
		jnc	dv_normal
		rcr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		jnc	dv_normal
		or	al,1
dv_normal:	mov	di,em_top
		call	em_round
		operation_done
__eml_div	endp


; ---------------------------------------------------------------------------
; Comparison of st1 with st0; both are popped.

		routine	__eml_cmp
		push	si
		push	di
		mov	si,em_top
		mov	di,si
		below	di
		mov	ax,di
		below	ax
		mov	em_top,ax
		mov	al,[si+TAG]
		mov	ah,[di+TAG]
		cmp	al,T_NAN
		je	cm_unordered
		cmp	ah,T_NAN
		je	cm_unordered
		and	al,ah
		cmp	al,T_ZERO
		je	cm_equal
		mov	bl,[di+SGN]
		cmp	bl,[si+SGN]
		jne	cm_signs
		mov	ax,[di+EXPO]
		cmp	ax,[si+EXPO]
		jl	cm_smaller
		jg	cm_larger
		irp	word_at, <M3,M2,M1,M0>
		mov	ax,[di+word_at]
		cmp	ax,[si+word_at]
		jne	cm_magnitude
		endm
		jmp	cm_equal
cm_magnitude:	jb	cm_smaller
; |st1| > |st0|: st1 is the larger when positive.
cm_larger:	test	bl,bl
		jns	cm_greater
		jmp	cm_less
cm_smaller:	test	bl,bl
		jns	cm_less
		jmp	cm_greater
cm_signs:	test	bl,bl
		jns	cm_greater
cm_less:	mov	ah,01h
		jmp	cm_flags
cm_greater:	mov	ah,00h
		jmp	cm_flags
cm_equal:	mov	ah,40h
		jmp	cm_flags
cm_unordered:	mov	ah,45h
cm_flags:	pop	di
		pop	si
		sahf
		ret
__eml_cmp	endp

; ---------------------------------------------------------------------------
; Square root, for the math library: void _fp_sqrt(double *r, const double *x)
; stores the correctly rounded square root of *x into *r (a NaN for a
; negative x, -0 for -0).

		routine	__fp_sqrt
		push	bp
		mov	bp,sp
IF FARDATA
		push	word ptr [bp+ARG+6]
		push	word ptr [bp+ARG+4]
ELSE
		push	word ptr [bp+ARG+2]
ENDIF
		call	__eml_ld8
IF FARDATA
		add	sp,4
ELSE
		add	sp,2
ENDIF
		push	si
		push	di
		call	em_sqrt
		pop	di
		pop	si
IF FARDATA
		push	word ptr [bp+ARG+2]
ENDIF
		push	word ptr [bp+ARG]
		call	__eml_st8
		mov	sp,bp
		pop	bp
		ret
__fp_sqrt	endp

; The square root of st0 in place. The significand m (bit 63 set, value
; m / 2^63 * 2^e) gives a radicand R = A * 2^56 with A = m >> 11, doubled
; when e is odd so that the exponent halves evenly; the root of R has 55
; bits, found two radicand bits at a time.
em_sqrt		proc	near
		push	bp
		mov	di,em_top
		mov	al,[di+TAG]
		cmp	al,T_NAN
		je	sq_nan
		cmp	al,T_ZERO
		je	sq_done
		test	byte ptr [di+SGN],80h
		jnz	sq_invalid
		cmp	al,T_INF
		je	sq_done
		mov	si,[di+EXPO]
		get_sig	di
		test	si,1
		jnz	sq_odd
		shr	dx,1
		rcr	cx,1
		rcr	bx,1
		rcr	ax,1
		inc	si
; The radicand bits left-aligned, R's exponent in SI: result exponent
; = 26 + (e - 53) / 2.
sq_odd:		sub	si,53
		sar	si,1
		add	si,26
		push	si
		mov	em_radicand,ax
		mov	em_radicand+2,bx
		mov	em_radicand+4,cx
		mov	em_radicand+6,dx
		xor	ax,ax
		mov	em_root4,ax
		mov	em_root4+2,ax
		mov	em_root4+4,ax
		mov	em_root4+6,ax
		xor	bx,bx
		xor	cx,cx
		xor	dx,dx
		mov	bp,55
; The remainder in DX:CX:BX:AX; four times the root in em_root4.
sq_step:	rept	2
		shl	em_radicand,1
		rcl	em_radicand+2,1
		rcl	em_radicand+4,1
		rcl	em_radicand+6,1
		rcl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		endm
		stc
		sbb	ax,em_root4
		sbb	bx,em_root4+2
		sbb	cx,em_root4+4
		sbb	dx,em_root4+6
		jnc	sq_fits
		stc
		adc	ax,em_root4
		adc	bx,em_root4+2
		adc	cx,em_root4+4
		adc	dx,em_root4+6
		shl	em_root4,1
		rcl	em_root4+2,1
		rcl	em_root4+4,1
		rcl	em_root4+6,1
		jmp	sq_next
sq_fits:	shl	em_root4,1
		rcl	em_root4+2,1
		rcl	em_root4+4,1
		rcl	em_root4+6,1
		or	em_root4,4
sq_next:	dec	bp
		jnz	sq_step
; The root is em_root4 / 4, 55 bits; shifted up by 9 it is the significand,
; with the remainder as the sticky bit.
		or	ax,bx
		or	ax,cx
		or	ax,dx
		mov	ax,em_root4
		mov	bx,em_root4+2
		mov	cx,em_root4+4
		mov	dx,em_root4+6
		jz	sq_exact
		or	al,1
sq_exact:	rept	7
		shl	ax,1
		rcl	bx,1
		rcl	cx,1
		rcl	dx,1
		endm
		pop	si
		mov	di,em_top
		call	em_round
		jmp	sq_done
sq_nan:		mov	si,di
		call	em_quiet_nan
		jmp	sq_done
sq_invalid:	call	em_invalid
sq_done:	pop	bp
		ret
em_sqrt		endp

cseg		ends
		end
