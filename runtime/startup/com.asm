; The start-up of a DOS .COM program: small-model code, linked first
; (before the program's own modules) and linked with kil's /c option, so
; that every segment lies in one 64 KB group starting at the PSP.
COMFILE		equ	1
		include	startup/startup.inc
		end	start
