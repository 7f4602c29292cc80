; void __stream_setup(FILE *f): the buffering of a stream at its first
; transfer. Standard input and output get static buffers (standard output
; flushed at each new line when it is a device); standard error and
; streams without a buffer are unbuffered (their one-byte buffer _one). The
; clean-up at exit is installed.
		include	model.inc
		segments
		include	stdio/stream.inc

BUFSIZ		equ	512

		extroutine	___os_devinfo
		extroutine	___flush_std
		extrn	___iob:byte
		extrn	___exit_streams:word		; in DGROUP (stdlib/exit.asm)

bseg		segment
		public	___stdin_buffer, ___stdout_buffer
___stdin_buffer	db	BUFSIZ dup(?)
___stdout_buffer db	BUFSIZ dup(?)
bseg		ends

FILE_ARG	equ	ARG

; Jumps to target unless the FILE argument is __iob[index].
unless_stream	macro	index, target
		cmp	word ptr [bp+FILE_ARG],offset ___iob + index * (F_BASE + DATAPTR)
		jne	target
IF FARPTRS
		cmp	word ptr [bp+FILE_ARG+2],seg ___iob
		jne	target
ENDIF
		endm

cseg		segment
		routine	___stream_setup
		push	bp
		mov	bp,sp
		file
		push	word ptr FS[bx+F_HANDLE]
		call	___os_devinfo
		pop	cx
		file
		or	word ptr FS[bx+F_FLAGS],FL_SETUP
		cmp	ax,-1
		je	not_device
		test	al,80h
		jz	not_device
		or	word ptr FS[bx+F_FLAGS],FL_DEVICE
not_device:
; The buffer, unless setvbuf gave one.
		mov	ax,word ptr FS[bx+F_BASE]
IF FARPTRS
		or	ax,word ptr es:[bx+F_BASE+2]
ELSE
		or	ax,ax
ENDIF
		jnz	chosen
		mov	cx,offset DGROUP:___stdin_buffer
		unless_stream	0, not_stdin
		jmp	short static_buffer
not_stdin:	mov	cx,offset DGROUP:___stdout_buffer
		unless_stream	1, unbuffered
		test	word ptr FS[bx+F_FLAGS],FL_NOBUF
		jnz	unbuffered
		test	word ptr FS[bx+F_FLAGS],FL_DEVICE
		jz	static_buffer
		or	word ptr FS[bx+F_FLAGS],FL_LINE
static_buffer:	mov	word ptr FS[bx+F_BASE],cx
IF FARPTRS
		mov	word ptr es:[bx+F_BASE+2],ds
ENDIF
		mov	word ptr FS[bx+F_SIZE],BUFSIZ
		jmp	short chosen
unbuffered:	or	word ptr FS[bx+F_FLAGS],FL_NOBUF
chosen:		test	word ptr FS[bx+F_FLAGS],FL_NOBUF
		jz	pointer
		lea	ax,[bx+F_ONE]
		mov	word ptr FS[bx+F_BASE],ax
IF FARPTRS
		mov	word ptr es:[bx+F_BASE+2],es
ENDIF
		mov	word ptr FS[bx+F_SIZE],1
pointer:	mov	ax,word ptr FS[bx+F_BASE]
		mov	word ptr FS[bx+F_PTR],ax
IF FARPTRS
		mov	ax,word ptr es:[bx+F_BASE+2]
		mov	word ptr es:[bx+F_PTR+2],ax
ENDIF
; The clean-up at exit: the standard streams', unless one is set.
		mov	ax,word ptr [___exit_streams]
IF FARCODE
		or	ax,word ptr [___exit_streams+2]
ELSE
		or	ax,ax
ENDIF
		jnz	done
		mov	word ptr [___exit_streams],offset ___flush_std
IF FARCODE
		mov	word ptr [___exit_streams+2],seg ___flush_std
ENDIF
done:		pop	bp
		ret
___stream_setup	endp
cseg		ends
		end
