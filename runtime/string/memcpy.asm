; void *memcpy(void *d, const void *s, size_t n) with the model's data
; pointers. (_fmemcpy is the structure-copy helper __fmemcpy.)
		include	model.inc
		segments

cseg		segment
		routine	_memcpy
		push	bp
		mov	bp,sp
		push	si
		push	di
		saveds
		loadptr	di, ARG
		loadptrds si, ARG+DATAPTR
		mov	cx,word ptr [bp+ARG+2*DATAPTR]
		mov	ax,di
		shr	cx,1
		rep	movsw
		adc	cx,cx
		rep	movsb
		restoreds
		ptrresult
		pop	di
		pop	si
		pop	bp
		ret
_memcpy		endp
cseg		ends
		end
