; void exit(int status): the atexit functions, then the streams' clean-up,
; then the end of the program. Both steps are hooks that atexit and the
; streams set on first use (internal/cleanup.h), so a program that uses
; neither links neither.
		include	model.inc
		segments

		extroutine	___os_exit

bseg		segment
		public	___exit_atexit, ___exit_streams
___exit_atexit	dw	CODEPTR/2 dup(?)
___exit_streams	dw	CODEPTR/2 dup(?)
bseg		ends

; Calls the routine a hook holds, if any.
run_hook	macro	hook
		local	skip
IF FARCODE
		mov	ax,word ptr [hook]
		or	ax,word ptr [hook+2]
		jz	skip
		call	dword ptr [hook]
ELSE
		mov	ax,word ptr [hook]
		or	ax,ax
		jz	skip
		call	ax
ENDIF
skip:
		endm

cseg		segment
		routine	_exit
		push	bp
		mov	bp,sp
		run_hook	___exit_atexit
		run_hook	___exit_streams
		push	word ptr [bp+ARG]
		call	___os_exit
_exit		endp
cseg		ends
		end
