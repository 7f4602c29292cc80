; A stand-in for the floating-point emulator, used until the real one is
; in runtime/float: each routine does its operation with the coprocessor,
; so that code compiled with "emul" runs. Loads and stores take the address
; of their operand (2 bytes, or 4 with far data); the operations work on
; the two values loaded last (the first loaded is "below"). __fpinit
; resets the coprocessor as the real emulator resets its stack.
		include	model.inc
		.8087
DGROUP		group	kseg,dseg,bseg
		assume	cs:cseg,ds:DGROUP,ss:DGROUP,es:nothing
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
dseg		ends
bseg		segment	word public 'BSS'
bseg		ends

cseg		segment	word public 'CODE'

; Points ES:BX (or BX) at the operand whose address was pushed.
operand		macro
		push	bp
		mov	bp,sp
		push	bx
		push	es
IF FARDATA
		les	bx,dword ptr [bp+ARG]
ELSE
		mov	bx,word ptr [bp+ARG]
		push	ds
		pop	es
ENDIF
		endm

done		macro
		pop	es
		pop	bx
		pop	bp
		ret
		endm

load		macro	name, kind
		routine	name
		operand
		kind
		done
name		endp
		endm

		load	__eml_ld8, <fld qword ptr es:[bx]>
		load	__eml_ld4, <fld dword ptr es:[bx]>
		load	__eml_ild4, <fild dword ptr es:[bx]>
		load	__eml_ild2, <fild word ptr es:[bx]>
		load	__eml_st8, <fstp qword ptr es:[bx]>
		load	__eml_st4, <fstp dword ptr es:[bx]>

; Integer stores truncate, as C converts.
truncating	macro	name, kind
		routine	name
		operand
		sub	sp,4
		fstcw	word ptr [bp-6]
		fwait
		mov	ax,word ptr [bp-6]
		or	ax,0C00h
		mov	word ptr [bp-8],ax
		fldcw	word ptr [bp-8]
		kind
		fldcw	word ptr [bp-6]
		fwait
		add	sp,4
		done
name		endp
		endm

		truncating	__eml_ist4, <fistp dword ptr es:[bx]>
		truncating	__eml_ist2, <fistp word ptr es:[bx]>

		routine	__fpinit
		fninit
		push	bp
		mov	bp,sp
		push	ax
		mov	word ptr [bp-2],027Fh
		fldcw	word ptr [bp-2]
		pop	ax
		pop	bp
		ret
__fpinit	endp

		routine	__eml_add
		faddp	st(1),st
		ret
__eml_add	endp

		routine	__eml_sub
		fsubp	st(1),st
		ret
__eml_sub	endp

		routine	__eml_mul
		fmulp	st(1),st
		ret
__eml_mul	endp

		routine	__eml_div
		fdivrp	st(1),st
		ret
__eml_div	endp

		routine	__eml_ldz
		fldz
		ret
__eml_ldz	endp

; Compares the value below with the one above and leaves the flags as an
; unsigned comparison of the two would.
		routine	__eml_cmp
		push	bp
		mov	bp,sp
		sub	sp,2
		fxch	st(1)
		fcompp
		fstsw	word ptr [bp-2]
		fwait
		mov	ax,word ptr [bp-2]
		sahf
		mov	sp,bp
		pop	bp
		ret
__eml_cmp	endp

cseg		ends
		end
