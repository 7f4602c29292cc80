; int fputc(int c, FILE *f): one byte into the buffer while there is room;
; a new line, a full buffer and the first write take __stream_put.
		include	model.inc
		segments
		include	stdio/stream.inc

		extroutine	___stream_put

cseg		segment
		routine	_fputc
		push	bp
		mov	bp,sp
IF FARPTRS
		les	bx,dword ptr [bp+ARG+2]
		cmp	word ptr es:[bx+F_WCOUNT],0
		jle	slow
		mov	al,byte ptr [bp+ARG]
		cmp	al,10
		je	slow
		dec	word ptr es:[bx+F_WCOUNT]
		inc	word ptr es:[bx+F_PTR]
		les	bx,dword ptr es:[bx+F_PTR]
		mov	byte ptr es:[bx-1],al
ELSE
		mov	bx,word ptr [bp+ARG+2]
		cmp	word ptr [bx+F_WCOUNT],0
		jle	slow
		mov	al,byte ptr [bp+ARG]
		cmp	al,10
		je	slow
		dec	word ptr [bx+F_WCOUNT]
		inc	word ptr [bx+F_PTR]
		mov	bx,word ptr [bx+F_PTR]
		mov	byte ptr [bx-1],al
ENDIF
		xor	ah,ah
		pop	bp
		ret
slow:
IF FARPTRS
		push	word ptr [bp+ARG+4]
ENDIF
		push	word ptr [bp+ARG+2]
		push	word ptr [bp+ARG]
		call	___stream_put
		add	sp,2+DATAPTR
		pop	bp
		ret
_fputc		endp
cseg		ends
		end
