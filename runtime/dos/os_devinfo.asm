; int __os_devinfo(int handle): the handle's device information word
; (bit 7 set for a device), or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_devinfo
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	ax,4400h
		int	21h
		jc	failed
		mov	ax,dx
failed:
		check_carry
		pop	bp
		ret
___os_devinfo	endp
cseg		ends
		end
