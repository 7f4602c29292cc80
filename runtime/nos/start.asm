; The start-up of a program without DOS (nos): no PSP and no command line.
; DS and SS are set to DGROUP and the stack to the end of the STACK segment
; (8 KB); the uninitialised data is cleared, the start-up table runs, then main(0, {NULL}) and exit with its value. The
; near heap grows above the stack, into memory the program is trusted to
; own. The segments go in the DOS order, with a null area at DGROUP's
; offset 0.
		include	model.inc
		dosseg
		segments
		table_segments
DGROUP		group	nullseg,dsend,sseg

nullseg		segment	para public 'BEGDATA'
		dw	0,0
nullseg		ends

STACK_SIZE	equ	2000h

initb		segment
		public	__init_begin
__init_begin	label	word
initb		ends
inite		segment
		public	__init_end
__init_end	label	word
inite		ends

dsend		segment	word public 'DATA'
		public	__edata
__edata		label	byte
dsend		ends

sseg		segment	para stack 'STACK'
		public	__stack_bottom
__stack_bottom	label	byte
		db	STACK_SIZE dup(?)
stack_top	label	byte
sseg		ends

dseg		segment
		public	___argc, ___argv, ___heaptop, __psp, __osmajor, __osminor
__psp		dw	0
__osmajor	db	0
__osminor	db	0
___argc		dw	0
___argv		dw	no_arguments
IF FARDATA
		dw	DGROUP
ENDIF
no_arguments	dw	0
IF FARDATA
		dw	0
ENDIF
___heaptop	dw	0
dseg		ends

		extroutine	_main
		extroutine	_exit
		public	start

cseg		segment
start:		cli
		cld
		mov	ax,DGROUP
		mov	ds,ax
		mov	ss,ax
		mov	sp,offset DGROUP:stack_top
		sti
		mov	word ptr [___heaptop],sp
		mov	es,ax
		mov	di,offset DGROUP:__edata
		mov	cx,offset DGROUP:__stack_bottom
		sub	cx,di
		xor	ax,ax
		shr	cx,1
		rep	stosw
		adc	cx,cx
		rep	stosb
		mov	si,offset DGROUP:__init_begin
table_next:	cmp	si,offset DGROUP:__init_end
		jae	table_done
IF FARCODE
		call	dword ptr [si]
ELSE
		call	word ptr [si]
ENDIF
		add	si,CODEPTR
		jmp	table_next
table_done:	push	word ptr [___argv+DATAPTR-2]
IF FARDATA
		push	word ptr [___argv]
ENDIF
		push	word ptr [___argc]
		call	_main
		push	ax
		call	_exit
cseg		ends
		end	start
