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

		routine	_raw_read
		transfer 0, 3Fh
_raw_read	endp

		routine	_raw_write
		transfer 1, 40h
_raw_write	endp

cseg		ends
		end
