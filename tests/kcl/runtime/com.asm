; A .COM start-up for the driver's tests while the test runtime has none: the
; whole program is one group that starts at offset 100h of the program
; segment, which CS, DS, ES and SS all address. The uninitialised data is
; cleared, main is called and its value becomes the exit code.
		option	/g1 /u
		.8086
DGROUP		group	cseg,kseg,dseg,dsend,bseg,sseg
		assume	cs:DGROUP,ds:DGROUP,ss:DGROUP,es:DGROUP

cseg		segment	word public 'CODE'
cseg		ends
kseg		segment	word public 'CONST'
kseg		ends
dseg		segment	word public 'DATA'
dseg		ends
dsend		segment	word public 'DATA'
__edata		label	byte
dsend		ends
bseg		segment	word public 'BSS'
bseg		ends
sseg		segment	word public 'STACK'
		public	__stack_bottom
__stack_bottom	label	byte
		db	1000h dup(?)
__stack_top	label	byte
sseg		ends

cseg		segment
		extrn	_main:near
		org	100h
		public	start
start:		mov	sp,offset DGROUP:__stack_top
		mov	di,offset DGROUP:__edata
		mov	cx,offset DGROUP:__stack_bottom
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
