; Structure copy between near addresses: the caller pushes the count, the
; source, then the destination, and pops them afterwards. The destination
; comes back in AX (as from the C function void *_nmemcpy(void near *d,
; const void near *s, size_t n)). Keeps every other register.
		include	model.inc
		segments
		include	string/blocks.inc

cseg		segment
		routine	__nmemcpy
		push	bp
		mov	bp,sp
		push	cx
		push	si
		push	di
		push	es
		push	ds
		pop	es
		mov	di,word ptr [bp+ARG]
		mov	si,word ptr [bp+ARG+2]
		mov	cx,word ptr [bp+ARG+4]
		mov	ax,di
		movebytes
		pop	es
		pop	di
		pop	si
		pop	cx
		pop	bp
		ret
__nmemcpy	endp
cseg		ends
		end
