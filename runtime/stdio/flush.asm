; int __stream_flush(FILE *f): writes out what the buffer holds; 0, or EOF
; with the error flag set (errno ENOSPC when the disk was full). (An append
; stream was moved to its end when its run of writes began.)
		include	model.inc
		segments
		include	stdio/stream.inc

		extroutine	___os_write
		extrn	_errno:word

ENOSPC		equ	28

FILE_ARG	equ	ARG

cseg		segment
		routine	___stream_flush
		push	bp
		mov	bp,sp
		push	si
		file
		xor	ax,ax
		test	word ptr FS[bx+F_FLAGS],FL_WRITING
		jnz	pending
		jmp	done
pending:
		mov	si,word ptr FS[bx+F_PTR]
		mov	ax,word ptr FS[bx+F_BASE]
		mov	word ptr FS[bx+F_PTR],ax
		sub	si,ax				; SI: the bytes to write
		xor	ax,ax
		test	word ptr FS[bx+F_FLAGS],FL_NOBUF
		jnz	set_room
		mov	ax,word ptr FS[bx+F_SIZE]
set_room:	mov	word ptr FS[bx+F_WCOUNT],ax
		xor	ax,ax
		or	si,si
		jz	done
		push	si
IF FARPTRS
		push	word ptr es:[bx+F_BASE+2]
ENDIF
		push	word ptr FS[bx+F_BASE]
		push	word ptr FS[bx+F_HANDLE]
		call	___os_write
		add	sp,4+DATAPTR
		cmp	ax,si
		je	written
		or	ax,ax
		js	failed
		mov	ax,ENOSPC
		store_errno
failed:		file
		or	word ptr FS[bx+F_FLAGS],FL_ERR
		mov	ax,-1
		jmp	short done
written:	xor	ax,ax
done:		pop	si
		pop	bp
		ret
___stream_flush	endp
cseg		ends
		end
