; The console through DOS, for <conio.h>:
;   int __os_getch(int echo): one key (DOS 7, or 1 with echo)
;   int __os_kbhit(void): nonzero when a key waits
;   void __os_putch(int c)
		include	model.inc
		segments

cseg		segment
		routine	___os_getch
		push	bp
		mov	bp,sp
		mov	ah,7
		cmp	word ptr [bp+ARG],0
		je	no_echo
		mov	ah,1
no_echo:	int	21h
		xor	ah,ah
		pop	bp
		ret
___os_getch	endp

		routine	___os_kbhit
		mov	ah,0Bh
		int	21h
		cbw
		ret
___os_kbhit	endp

		routine	___os_putch
		push	bp
		mov	bp,sp
		mov	dl,byte ptr [bp+ARG]
		mov	ah,2
		int	21h
		pop	bp
		ret
___os_putch	endp
cseg		ends
		end
