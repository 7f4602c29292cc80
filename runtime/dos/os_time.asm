; int __os_time(struct __os_time *t): the local date and time from DOS;
; returns 0.
		include	model.inc
		segments

cseg		segment
		routine	___os_time
		push	bp
		mov	bp,sp
		push	di
		mov	ah,2Ah
		int	21h			; CX year, DH month, DL day
		push	dx
		push	cx
		mov	ah,2Ch
		int	21h			; CH hour, CL minute, DH second, DL 1/100
		loadptr	di, ARG
		cld
		pop	ax
		stosw				; year
		pop	bx
		mov	al,bh
		xor	ah,ah
		stosw				; month
		mov	al,bl
		stosw				; day
		mov	al,ch
		stosw				; hour
		mov	al,cl
		stosw				; minute
		mov	al,dh
		stosw				; second
		mov	al,dl
		stosw				; hundredths
		xor	ax,ax
		pop	di
		pop	bp
		ret
___os_time	endp
cseg		ends
		end
