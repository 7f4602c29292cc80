; Structure copy when either address is far: the caller pushes the count,
; the far source, then the far destination, and pops them afterwards.
; Also the C function void far *_fmemcpy(void far *d, const void far *s,
; size_t n): the destination comes back in DX:AX. Keeps every other
; register.
		include	model.inc
		segments
		include	string/blocks.inc

cseg		segment
		routine	__fmemcpy
		push	bp
		mov	bp,sp
		push	cx
		push	si
		push	di
		push	es
		push	ds
		les	di,dword ptr [bp+ARG]
		lds	si,dword ptr [bp+ARG+4]
		mov	ax,di
		mov	dx,es
		mov	cx,word ptr [bp+ARG+8]
		movebytes
		pop	ds
		pop	es
		pop	di
		pop	si
		pop	cx
		pop	bp
		ret
__fmemcpy	endp
cseg		ends
		end
