; int __os_close(int handle): 0, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_close
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	ah,3Eh
		int	21h
		zero_or_fail
		pop	bp
		ret
___os_close	endp
cseg		ends
		end
