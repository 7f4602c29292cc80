; int __os_exec(const char *path, const char *tail): runs the program at
; path with the command tail (a length byte, the text, CR) and the
; program's own environment; its exit code, or -1.
		include	model.inc
		segments
		include	dos/dos.inc

bseg		segment
params		dw	7 dup(?)		; environment, tail, two FCBs
bseg		ends

cseg		segment
; Kept in the code segment: DOS 2 keeps no register but CS:IP over EXEC.
saved_ds	dw	0
saved_ss	dw	0
saved_sp	dw	0

		routine	___os_exec
		push	bp
		mov	bp,sp
		push	si
		push	di
		mov	word ptr [params],0
IF FARPTRS
		mov	ax,word ptr [bp+ARG+DATAPTR]
		mov	dx,word ptr [bp+ARG+DATAPTR+2]
ELSE
		mov	ax,word ptr [bp+ARG+DATAPTR]
		mov	dx,ds
ENDIF
		mov	word ptr [params+2],ax
		mov	word ptr [params+4],dx
		mov	word ptr [params+6],offset DGROUP:no_fcb
		mov	word ptr [params+8],ds
		mov	word ptr [params+10],offset DGROUP:no_fcb
		mov	word ptr [params+12],ds
		mov	word ptr cs:[saved_ds],ds
		mov	word ptr cs:[saved_ss],ss
		mov	word ptr cs:[saved_sp],sp
		push	ds
		pop	es
		mov	bx,offset DGROUP:params
		loadptrds dx, ARG
		mov	ax,4B00h
		int	21h
; The flags survive the restoring moves.
		mov	ds,word ptr cs:[saved_ds]
		cli
		mov	ss,word ptr cs:[saved_ss]
		mov	sp,word ptr cs:[saved_sp]
		sti
		jc	failed
		mov	ah,4Dh
		int	21h
		xor	ah,ah
failed:		check_carry
		pop	di
		pop	si
		pop	bp
		ret
___os_exec	endp
cseg		ends

kseg		segment
no_fcb		db	0,11 dup(' ')
kseg		ends
		end
