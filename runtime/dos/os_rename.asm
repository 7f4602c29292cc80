; int __os_rename(const char *from, const char *to): 0, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_rename
		push	bp
		mov	bp,sp
		push	di
		saveds
		loadptr	di, ARG+DATAPTR
		loadptrds dx, ARG
		mov	ah,56h
		int	21h
		restoreds
		pop	di
		zero_or_fail
		pop	bp
		ret
___os_rename	endp
cseg		ends
		end
