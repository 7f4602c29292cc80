; Start-up code: DS and SS address DGROUP, the uninitialised data is
; cleared, the coprocessor is initialised, main is called with an empty
; argument vector and its return value becomes the exit code. The DOS
; segment order puts the BEGDATA class first in DGROUP, so that no object
; has the offset 0 of a null pointer.
		option	/g1 /u
		include	model.inc
		.8086
		dosseg
DGROUP		group	nullseg,kseg,dseg,dsend,bseg,sseg
		assume	cs:cseg,ds:DGROUP,ss:DGROUP,es:nothing

cseg		segment	word public 'CODE'
cseg		ends
nullseg		segment	word public 'BEGDATA'
		dw	0,0
nullseg		ends
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
noargs		dw	0,0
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

; main is declared outside every segment: an external declared inside a
; segment takes that segment as its frame, which is wrong for a far main in
; a code segment of its own.
IF FARCODE
		extrn	_main:far
ENDIF
cseg		segment
IFE FARCODE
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
		fninit
		fldcw	cs:fpcontrol
		xor	ax,ax
		push	ax
IF FARDATA
		push	ds
ENDIF
		mov	ax,offset noargs
		push	ax
		xor	ax,ax
		push	ax
		call	_main
		mov	ah,4Ch
		int	21h
; Coprocessor control: 53-bit precision, rounding to nearest, exceptions
; masked.
fpcontrol	dw	027Fh
cseg		ends
		end	start
