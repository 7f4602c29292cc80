; int __os_read(int handle, void *buffer, unsigned count): bytes read, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_read
		mov	ah,3Fh
push	bp
		mov	bp,sp
		saveds
		mov	bx,word ptr [bp+ARG]
		loadptrds dx, ARG+2
		mov	cx,word ptr [bp+ARG+2+DATAPTR]
		int	21h
		restoreds
		check_carry
		pop	bp
		ret
___os_read	endp
cseg		ends
		end
