; int __os_remove(const char *name): 0, or -1.
		option	/g1 /u /or
		include	model.inc
		processor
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
		jc	failed
		xor	ax,ax
failed:
		check_carry
		pop	bp
		ret
___os_remove	endp
cseg		ends
		end
