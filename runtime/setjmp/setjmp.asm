; setjmp and longjmp. The buffer holds SP, BP, SI, DI, DS and the return
; address (offset, and segment with far code), as SP is after setjmp
; returns.
		include	model.inc
		segments

cseg		segment
; int setjmp(jmp_buf env): 0 now, the value of longjmp later.
		routine	_setjmp
		push	bp
		mov	bp,sp
		push	di
		loadptr	di, ARG
		lea	ax,[bp+ARG]		; SP after the return
		mov	word ptr es:[di],ax
		mov	ax,word ptr [bp]
		mov	word ptr es:[di+2],ax	; the caller's BP
		mov	word ptr es:[di+4],si
		pop	ax
		mov	word ptr es:[di+6],ax	; DI
		mov	word ptr es:[di+8],ds
		mov	ax,word ptr [bp+2]
		mov	word ptr es:[di+10],ax	; return offset
IF FARCODE
		mov	ax,word ptr [bp+4]
		mov	word ptr es:[di+12],ax	; return segment
ENDIF
		mov	di,word ptr es:[di+6]
		xor	ax,ax
		pop	bp
		ret
_setjmp		endp

; void longjmp(jmp_buf env, int value): back to setjmp's return, which
; gives value (1 when value is 0).
		routine	_longjmp
		push	bp
		mov	bp,sp
		mov	ax,word ptr [bp+ARG+DATAPTR]
		or	ax,ax
		jnz	value_ok
		inc	ax
value_ok:	loadptrds bx, ARG
		mov	sp,word ptr [bx]
		mov	bp,word ptr [bx+2]
		mov	si,word ptr [bx+4]
		mov	di,word ptr [bx+6]
IF FARCODE
		push	word ptr [bx+12]
ENDIF
		push	word ptr [bx+10]
		mov	ds,word ptr [bx+8]
		ret
_longjmp	endp
cseg		ends
		end
