; int __os_write(int handle, const void *buffer, unsigned count): bytes
; written (fewer than asked when the disk is full), or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_write
		push	bp
		mov	bp,sp
		saveds
		mov	bx,word ptr [bp+ARG]
		loadptrds dx, ARG+2
		mov	cx,word ptr [bp+ARG+2+DATAPTR]
		mov	ah,40h
		int	21h
		restoreds
		check_carry
		pop	bp
		ret
___os_write	endp
cseg		ends
		end
