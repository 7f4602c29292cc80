; int __os_create(const char *name, int exclusive): creates or truncates
; the file (fails when it exists if exclusive), open for reading and
; writing; a handle, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

cseg		segment
		routine	___os_create
		push	bp
		mov	bp,sp
		saveds
		mov	ah,3Ch
		cmp	word ptr [bp+ARG+DATAPTR],0
		je	plain
		mov	ah,5Bh
plain:		xor	cx,cx
		loadptrds dx, ARG
		int	21h
		restoreds
		check_carry
		pop	bp
		ret
___os_create	endp
cseg		ends
		end
