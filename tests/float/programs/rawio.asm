; Raw standard input and output for the floating-point test programs:
;   int raw_read(void *buffer, unsigned count)          bytes read from handle 0
;   int raw_write(const void *buffer, unsigned count)   bytes written to handle 1
; Both return -1 when DOS reports an error.
		option	/g1 /u /or
		include	float/fpmodel.inc
cseg		segment

transfer	macro	handle, function
		local	transferred
		push	bp
		mov	bp,sp
		push	ds
IF FARDATA
		lds	dx,dword ptr [bp+ARG]
		mov	cx,word ptr [bp+ARG+4]
ELSE
		mov	dx,word ptr [bp+ARG]
		mov	cx,word ptr [bp+ARG+2]
ENDIF
		mov	bx,handle
		mov	ah,function
		int	21h
		jnc	transferred
		mov	ax,-1
transferred:	pop	ds
		pop	bp
		ret
		endm

; The compiler declares __fltused in every module that uses floating point;
; the runtime's start-up links its floating-point part through it. The test
; programs link the floating-point libraries directly, so they only need
; the name.
		public	__fltused
IF FARCODE
__fltused	label	far
ELSE
__fltused	label	near
ENDIF

		routine	_raw_read
		transfer 0, 3Fh
_raw_read	endp

		routine	_raw_write
		transfer 1, 40h
_raw_write	endp

cseg		ends
		end
