; size_t __stream_write(const char *data, size_t n, FILE *f): n bytes out
; as fputc would write them; runs without a new line are copied into the
; buffer whole. Returns the count written.
		include	model.inc
		segments
		include	stdio/stream.inc

		extroutine	___stream_put

DATA_ARG	equ	ARG
COUNT_ARG	equ	ARG+DATAPTR
FILE_ARG	equ	ARG+DATAPTR+2

cseg		segment
		routine	___stream_write
		push	bp
		mov	bp,sp
		push	si
		push	di
		mov	dx,word ptr [bp+COUNT_ARG]	; DX: bytes left
next:		or	dx,dx
		jz	done
		file
		mov	cx,word ptr FS[bx+F_WCOUNT]
		cmp	cx,0
		jle	one_byte
		cmp	cx,dx
		jbe	scan
		mov	cx,dx
; The run: up to CX bytes before a new line.
scan:		loadptr	di, DATA_ARG
		push	cx
		mov	al,10
		repne	scasb
		pop	ax
		jne	whole
		sub	ax,cx
		dec	ax
whole:		or	ax,ax
		jz	one_byte
		mov	cx,ax
		file
		sub	word ptr FS[bx+F_WCOUNT],cx
		mov	di,word ptr FS[bx+F_PTR]
		add	word ptr FS[bx+F_PTR],cx
IF FARPTRS
		mov	es,word ptr es:[bx+F_PTR+2]
		push	ds
		lds	si,dword ptr [bp+DATA_ARG]
ELSE
		push	ds
		pop	es
		mov	si,word ptr [bp+DATA_ARG]
ENDIF
		add	word ptr [bp+DATA_ARG],cx
		sub	dx,cx
		rep	movsb
IF FARPTRS
		pop	ds
ENDIF
		jmp	next
; A new line or a full buffer: one byte the slow way.
one_byte:	loadptr	bx, DATA_ARG
		mov	al,byte ptr es:[bx]
		xor	ah,ah
		push	dx
IF FARPTRS
		push	word ptr [bp+FILE_ARG+2]
ENDIF
		push	word ptr [bp+FILE_ARG]
		push	ax
		call	___stream_put
		add	sp,2+DATAPTR
		pop	dx
		cmp	ax,-1
		je	done
		inc	word ptr [bp+DATA_ARG]
		dec	dx
		jmp	next
done:		mov	ax,word ptr [bp+COUNT_ARG]
		sub	ax,dx
		pop	di
		pop	si
		pop	bp
		ret
___stream_write	endp
cseg		ends
		end
