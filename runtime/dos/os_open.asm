; int __os_open(const char *name, int access): a handle, or -1. The access
; byte is DOS's: 0 read, 1 write, 2 both.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_open
		push	bp
		mov	bp,sp
		saveds
		mov	al,byte ptr [bp+ARG+DATAPTR]
		loadptrds dx, ARG
		mov	ah,3Dh
		int	21h
		restoreds
		check_carry
		pop	bp
		ret
___os_open	endp
cseg		ends
		end
