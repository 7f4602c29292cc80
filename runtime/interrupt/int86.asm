; Software interrupts with registers from and to memory:
;   int int86(int number, union REGS *in, union REGS *out)
;   int int86x(int number, union REGS *in, union REGS *out, struct SREGS *s)
; With int86x, DS and ES come from *s and go back into it. out gets AX to
; DI, the carry flag (cflag) and the flags; the result is out->x.ax. The
; interrupt instruction is patched into the code (real mode allows it) and
; the state it needs is kept beside it, addressed through CS, because DS
; is the caller's choice during the interrupt.
		include	model.inc
		segments

; Offsets in union REGS and struct SREGS.
R_AX		equ	0
R_BX		equ	2
R_CX		equ	4
R_DX		equ	6
R_SI		equ	8
R_DI		equ	10
R_CFLAG		equ	12
R_FLAGS		equ	14
S_ES		equ	0
S_DS		equ	6

cseg		segment
saved_ds	dw	0
saved_bp	dw	0
new_ds		dw	0
new_es		dw	0
out_pointer	dw	0,0
sregs_pointer	dw	0,0

stub		proc	near
		int	0
		ret
stub		endp

		routine	_int86
		push	bp
		mov	bp,sp
		xor	ax,ax
		jmp	short body
_int86		endp

		routine	_int86x
		push	bp
		mov	bp,sp
		mov	ax,1
body:		push	si
		push	di
		mov	word ptr cs:[saved_ds],ds
		mov	word ptr cs:[saved_bp],bp
		mov	bl,byte ptr [bp+ARG]
		mov	byte ptr cs:[stub+1],bl
		loadptr	bx, ARG+2+DATAPTR
		mov	word ptr cs:[out_pointer],bx
		mov	word ptr cs:[out_pointer+2],es
		mov	word ptr cs:[new_ds],ds
		mov	word ptr cs:[new_es],ds
		mov	word ptr cs:[sregs_pointer+2],0
		or	ax,ax
		jz	load_in
		loadptr	bx, ARG+2+2*DATAPTR
		mov	word ptr cs:[sregs_pointer],bx
		mov	word ptr cs:[sregs_pointer+2],es
		mov	ax,word ptr es:[bx+S_DS]
		mov	word ptr cs:[new_ds],ax
		mov	ax,word ptr es:[bx+S_ES]
		mov	word ptr cs:[new_es],ax
load_in:	loadptr	bx, ARG+2
		mov	ax,word ptr es:[bx+R_AX]
		mov	cx,word ptr es:[bx+R_CX]
		mov	dx,word ptr es:[bx+R_DX]
		mov	si,word ptr es:[bx+R_SI]
		mov	di,word ptr es:[bx+R_DI]
		mov	bx,word ptr es:[bx+R_BX]
		mov	es,word ptr cs:[new_es]
		mov	ds,word ptr cs:[new_ds]
		call	stub
; Keep what the interrupt left, then store it through out.
		pushf
		push	ds
		push	es
		push	di
		push	bx
		mov	ds,word ptr cs:[saved_ds]
		mov	bp,word ptr cs:[saved_bp]
		les	di,dword ptr cs:[out_pointer]
		cld
		stosw				; ax
		pop	ax
		stosw				; bx
		mov	ax,cx
		stosw				; cx
		mov	ax,dx
		stosw				; dx
		mov	ax,si
		stosw				; si
		pop	ax
		stosw				; di
		pop	cx			; es after
		pop	dx			; ds after
		pop	ax			; flags
		push	ax
		and	ax,1
		stosw				; cflag
		pop	ax
		stosw				; flags
		mov	ax,word ptr cs:[sregs_pointer+2]
		or	ax,ax
		jz	done
		les	di,dword ptr cs:[sregs_pointer]
		mov	word ptr es:[di+S_ES],cx
		mov	word ptr es:[di+S_DS],dx
done:		les	di,dword ptr cs:[out_pointer]
		mov	ax,word ptr es:[di+R_AX]
		pop	di
		pop	si
		pop	bp
		ret
_int86x		endp
cseg		ends
		end
