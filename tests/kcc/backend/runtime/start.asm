; Start-up code: DS and SS address DGROUP, the uninitialised data is
; cleared, main is called and its return value becomes the exit code.
		option	/g1 /u
		include	model.inc
		.8086
DGROUP		group	kseg,dseg,dsend,bseg,sseg
		assume	cs:cseg,ds:DGROUP,ss:DGROUP,es:nothing

cseg		segment	word public 'CODE'
cseg		ends
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
dseg		ends
; The end of the initialised data; the BSS class follows.
dsend		segment	word public 'DATA'
__edata		label	byte
dsend		ends
bseg		segment	word public 'BSS'
bseg		ends
sseg		segment	para stack 'STACK'
		public	__stack_bottom
__stack_bottom	label	byte
		db	2000h dup(?)
__stack_top	label	byte
sseg		ends

cseg		segment
IF FARCODE
		extrn	_main:far
ELSE
		extrn	_main:near
ENDIF
		public	start
start:		mov	ax,DGROUP
		mov	ds,ax
		cli
		mov	ss,ax
		mov	sp,offset __stack_top
		sti
		mov	es,ax
		mov	di,offset __edata
		mov	cx,offset __stack_bottom
		sub	cx,di
		xor	al,al
		cld
		rep	stosb
		xor	ax,ax
		push	ax
		push	ax
		push	ax
		call	_main
		mov	ah,4Ch
		int	21h
cseg		ends
		end	start
