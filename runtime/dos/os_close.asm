; int __os_close(int handle): 0, or -1.
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_close
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	ah,3Eh
		int	21h
		jc	failed
		xor	ax,ax
failed:
		check_carry
		pop	bp
		ret
___os_close	endp
cseg		ends
		end
