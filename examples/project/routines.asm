; Routines in assembly that C calls, written once for every memory model:
; kcl sets FARCODE (far procedures) and FARDATA (far data pointers) to 0 or 1.
; Arguments lie above the return address and the saved BP; results are in
; AX (int) or DX:AX (long); SI, DI, BP and DS are kept.
		.8086
IF FARCODE
ARG		equ	6
ELSE
ARG		equ	4
ENDIF

routine		macro	name
		public	name
IF FARCODE
name		proc	far
ELSE
name		proc	near
ENDIF
		endm

cseg		segment	word public 'CODE'
		assume	cs:cseg

; int asm_add3(int a, int b, int c)
		routine	_asm_add3
		push	bp
		mov	bp,sp
		mov	ax,[bp+ARG]
		add	ax,[bp+ARG+2]
		add	ax,[bp+ARG+4]
		pop	bp
		ret
_asm_add3	endp

; long asm_sum(const int *p, int n): the signed sum of n ints
		routine	_asm_sum
		push	bp
		mov	bp,sp
		push	si
		push	di
		push	ds
IF FARDATA
		lds	si,[bp+ARG]
		mov	cx,[bp+ARG+4]
ELSE
		mov	si,[bp+ARG]
		mov	cx,[bp+ARG+2]
ENDIF
		xor	bx,bx
		xor	di,di
		cld
		jcxz	sum_done
sum_next:	lodsw
		cwd
		add	bx,ax
		adc	di,dx
		loop	sum_next
sum_done:	mov	ax,bx
		mov	dx,di
		pop	ds
		pop	di
		pop	si
		pop	bp
		ret
_asm_sum	endp

; int asm_call(int (*f)(int), int x): f(x) + 1
		routine	_asm_call
		push	bp
		mov	bp,sp
IF FARCODE
		push	word ptr [bp+ARG+4]
		call	dword ptr [bp+ARG]
ELSE
		push	word ptr [bp+ARG+2]
		call	word ptr [bp+ARG]
ENDIF
		add	sp,2
		inc	ax
		pop	bp
		ret
_asm_call	endp

cseg		ends
		end
