; int __os_grow(unsigned top): resizes the program's memory block so that
; DGROUP reaches offset top (0 for 64 KB); 0, or -1 with errno ENOMEM.
		include	model.inc
		segments
		include	dos/dos.inc

		extrn	__psp:word

cseg		segment
		routine	___os_grow
		push	bp
		mov	bp,sp
		mov	ax,word ptr [bp+ARG]
		sub	ax,1
		jnc	sized
		mov	ax,0FFFFh		; 0 is the whole 64 KB
sized:
IF CPU186
		shr	ax,4
ELSE
		mov	cl,4
		shr	ax,cl
ENDIF
		inc	ax			; paragraphs of DGROUP
		mov	bx,ds
		sub	bx,word ptr [__psp]
		add	bx,ax
		mov	es,word ptr [__psp]
		mov	ah,4Ah
		int	21h
		mov	ax,0
		jnc	grown
		mov	ax,8
		stc
grown:		check_carry
		pop	bp
		ret
___os_grow	endp
cseg		ends
		end
