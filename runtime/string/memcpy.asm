; void *memcpy(void *d, const void *s, size_t n) with the model's data
; pointers: words from an even destination. (_fmemcpy is the
; structure-copy helper __fmemcpy.)
		include	model.inc
		segments
		include	string/blocks.inc

cseg		segment
		routine	_memcpy
		mov	bx,sp
		push	si
		push	di
		saveds
		argptr	di, 0
		argptrds si, DATAPTR
		argword	cx, 2*DATAPTR
		mov	ax,di
		evendest movsb, done
		movebytes
done:		restoreds
		ptrresult
		pop	di
		pop	si
		ret
_memcpy		endp
cseg		ends
		end
