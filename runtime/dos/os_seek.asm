; long __os_seek(int handle, long offset, int whence): the new position,
; or -1. whence is 0 (start), 1 (current) or 2 (end).
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_seek
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	dx,word ptr [bp+ARG+2]
		mov	cx,word ptr [bp+ARG+4]
		mov	al,byte ptr [bp+ARG+6]
		mov	ah,42h
		int	21h
		check_carry
		pop	bp
		ret
___os_seek	endp
cseg		ends
		end
