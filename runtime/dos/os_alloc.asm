; Memory blocks for the far heap:
;   unsigned __os_alloc(unsigned paragraphs): the block's segment, or 0
;   int __os_free(unsigned segment): 0, or -1
;   int __os_resize(unsigned segment, unsigned paragraphs): 0, or -1
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_alloc
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	ah,48h
		int	21h
		jnc	allocated
		push	ax
		call	___os_fail
		pop	ax
		xor	ax,ax
allocated:	pop	bp
		ret
___os_alloc	endp

		routine	___os_free
		push	bp
		mov	bp,sp
		mov	es,word ptr [bp+ARG]
		mov	ah,49h
		int	21h
		zero_or_fail
		pop	bp
		ret
___os_free	endp

		routine	___os_resize
		push	bp
		mov	bp,sp
		mov	es,word ptr [bp+ARG]
		mov	bx,word ptr [bp+ARG+2]
		mov	ah,4Ah
		int	21h
		zero_or_fail
		pop	bp
		ret
___os_resize	endp
cseg		ends
		end
