; void segread(struct SREGS *s): the segment registers now.
		include	model.inc
		segments

cseg		segment
		routine	_segread
		push	bp
		mov	bp,sp
		push	di
		mov	dx,es
		loadptr	di, ARG
		cld
		mov	ax,dx
		stosw
		mov	ax,cs
		stosw
		mov	ax,ss
		stosw
		mov	ax,ds
		stosw
		pop	di
		pop	bp
		ret
_segread	endp
cseg		ends
		end
