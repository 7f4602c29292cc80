; int __stream_put(int c, FILE *f): the slow path of output. Starts writing
; (ending a run of reads through __unread_hook, set by the reading code;
; moving an append stream to its end through __append_hook, set by fopen),
; turns a new line into CR LF in text mode, and writes the buffer out when
; it is full, after a new line on a line-buffered stream, or at once when
; the stream is unbuffered. Returns the byte, or EOF.
		include	model.inc
		segments
		include	stdio/stream.inc

		extroutine	___stream_setup
		extroutine	___stream_flush

dseg		segment
; int (*__unread_hook)(FILE *f): __stream_unread once something was read.
		public	___unread_hook, ___append_hook
___unread_hook	dw	CODEPTR/2 dup(0)
; int (*__append_hook)(FILE *f): moves an append stream to its end.
___append_hook	dw	CODEPTR/2 dup(0)
dseg		ends

C_ARG		equ	ARG
FILE_ARG	equ	ARG+2

; Calls routine(f); the result in AX.
with_file	macro	routine
IF FARPTRS
		push	word ptr [bp+FILE_ARG+2]
ENDIF
		push	word ptr [bp+FILE_ARG]
		call	routine
		add	sp,DATAPTR
		endm

cseg		segment
; Stores AL in the buffer, writing it out first when full; CF set on an
; error. Keeps AL.
store		proc	near
		push	ax
		file
		mov	ax,word ptr FS[bx+F_BASE]
		add	ax,word ptr FS[bx+F_SIZE]
		cmp	ax,word ptr FS[bx+F_PTR]
		jne	room
		with_file	___stream_flush
		or	ax,ax
		jnz	failed
		file
room:		pop	ax
IF FARPTRS
		push	ds
		lds	si,dword ptr es:[bx+F_PTR]
		mov	byte ptr [si],al
		pop	ds
ELSE
		mov	si,word ptr [bx+F_PTR]
		mov	byte ptr [si],al
ENDIF
		inc	word ptr FS[bx+F_PTR]
		clc
		ret
failed:		pop	ax
		stc
		ret
store		endp

		routine	___stream_put
		push	bp
		mov	bp,sp
		push	si
		file
		mov	ax,word ptr FS[bx+F_FLAGS]
		test	ax,FL_WRITE
		jnz	writable
		or	word ptr FS[bx+F_FLAGS],FL_ERR
		jmp	error
writable:	test	ax,FL_SETUP
		jnz	set_up
		with_file	___stream_setup
		file
set_up:		test	word ptr FS[bx+F_FLAGS],FL_READING
		jz	not_reading
IF FARCODE
		with_file	<dword ptr [___unread_hook]>	; set: something was read
ELSE
		with_file	<word ptr [___unread_hook]>
ENDIF
		or	ax,ax
		jz	reading_ended
		jmp	error
reading_ended:	file
not_reading:	test	word ptr FS[bx+F_FLAGS],FL_WRITING
		jnz	writing
		or	word ptr FS[bx+F_FLAGS],FL_WRITING
		mov	ax,word ptr FS[bx+F_BASE]
		mov	word ptr FS[bx+F_PTR],ax
		test	word ptr FS[bx+F_FLAGS],FL_APPEND
		jz	writing
IF FARCODE
		with_file	<dword ptr [___append_hook]>	; set: fopen made it
ELSE
		with_file	<word ptr [___append_hook]>
ENDIF
		or	ax,ax
		jz	at_end
		jmp	error
at_end:		file
writing:	mov	al,byte ptr [bp+C_ARG]
		cmp	al,10
		jne	plain
		test	word ptr FS[bx+F_FLAGS],FL_TEXT
		jz	plain
		mov	al,13
		call	store
		jc	error
		mov	al,10
plain:		call	store
		jc	error
		file
		mov	ax,word ptr FS[bx+F_FLAGS]
		test	ax,FL_NOBUF
		jnz	write_out
		test	ax,FL_LINE
		jz	count_room
		cmp	byte ptr [bp+C_ARG],10
		jne	count_room
write_out:	with_file	___stream_flush
		or	ax,ax
		jnz	error
		file
count_room:	xor	ax,ax
		test	word ptr FS[bx+F_FLAGS],FL_NOBUF
		jnz	set_room
		mov	ax,word ptr FS[bx+F_BASE]
		add	ax,word ptr FS[bx+F_SIZE]
		sub	ax,word ptr FS[bx+F_PTR]
set_room:	mov	word ptr FS[bx+F_WCOUNT],ax
		mov	al,byte ptr [bp+C_ARG]
		xor	ah,ah
		pop	si
		pop	bp
		ret
error:		mov	ax,-1
		pop	si
		pop	bp
		ret
___stream_put	endp
cseg		ends
		end
