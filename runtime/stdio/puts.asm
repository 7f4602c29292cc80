; int puts(const char *s): s and a new line to standard output; 0, or EOF.
		include	model.inc
		segments

		extroutine	___stream_write
		extroutine	_fputc
		extrn	___iob:byte

STDOUT		equ	18 + 2 * DATAPTR	; &__iob[1]

; Pushes the FILE pointer stdout.
push_stdout	macro
IF FARPTRS
		mov	ax,seg ___iob
		push	ax
ENDIF
		mov	ax,offset ___iob + STDOUT
		push	ax
		endm

cseg		segment
		routine	_puts
		push	bp
		mov	bp,sp
		push	di
		loadptr	di, ARG
		mov	cx,0FFFFh
		xor	al,al
		repne	scasb
		not	cx
		dec	cx				; the length
		push	cx
		push_stdout
		push	cx
IF FARPTRS
		push	word ptr [bp+ARG+2]
ENDIF
		push	word ptr [bp+ARG]
		call	___stream_write
		add	sp,2+2*DATAPTR
		pop	cx
		cmp	ax,cx
		jne	failed
		push_stdout
		mov	ax,10
		push	ax
		call	_fputc
		add	sp,2+DATAPTR
		cmp	ax,-1
		je	done
		xor	ax,ax
		jmp	short done
failed:		mov	ax,-1
done:		pop	di
		pop	bp
		ret
_puts		endp
cseg		ends
		end
