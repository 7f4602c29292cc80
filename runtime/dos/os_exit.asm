; void __os_exit(int status): ends the program with the low byte of status
; as its exit code.
		include	model.inc
		segments

cseg		segment
		routine	___os_exit
		push	bp
		mov	bp,sp
		mov	al,byte ptr [bp+ARG]
		mov	ah,4Ch
		int	21h
___os_exit	endp
cseg		ends
		end
