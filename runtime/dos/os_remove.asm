; int __os_remove(const char *name): 0, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_remove
		push	bp
		mov	bp,sp
		saveds
		loadptrds dx, ARG
		mov	ah,41h
		int	21h
		restoreds
		zero_or_fail
		pop	bp
		ret
___os_remove	endp
cseg		ends
		end
