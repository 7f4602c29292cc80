; The stack check at function entry: AX holds the frame size (already
; taken from SP). When SP minus that size comes within STACK_MARGIN bytes of
; the stack's bottom, the program ends through __stack_overflow (a message
; on standard error and exit code 255). Keeps every register.
		include	model.inc
		segments

; Room left for routines that do not check (the library) and interrupts.
STACK_MARGIN	equ	1024

		extrn	__stack_bottom:byte
		extroutine	__stack_overflow

cseg		segment
		routine	__stack_chk
		push	bx
		mov	bx,sp
		sub	bx,ax
		jb	stack_bad
		sub	bx,STACK_MARGIN
		jb	stack_bad
		cmp	bx,offset DGROUP:__stack_bottom
		jb	stack_bad
		pop	bx
		ret
stack_bad:	call	__stack_overflow
__stack_chk	endp
cseg		ends
		end
