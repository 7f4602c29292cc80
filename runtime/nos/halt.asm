; void _nos_exit(int status): the default end of a program without DOS,
; used when the program defines none: interrupts off, the processor halted.
		include	model.inc
		segments

cseg		segment
		routine	__nos_exit
stop:		cli
		hlt
		jmp	stop
__nos_exit	endp
cseg		ends
		end
