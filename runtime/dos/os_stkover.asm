; __stack_overflow: the end of a program whose stack ran out, called by
; __stack_chk. A message on standard error, exit code 255.
		include	model.inc
		segments

dseg		segment
message		db	"Stack overflow",13,10
MESSAGE_LEN	equ	$-message
dseg		ends

cseg		segment
		routine	__stack_overflow
		mov	ax,ss			; SS is DGROUP (no relocation: .COM too)
		mov	ds,ax
		mov	ah,40h
		mov	bx,2
		mov	cx,MESSAGE_LEN
		mov	dx,offset DGROUP:message
		int	21h
		mov	ax,4CFFh
		int	21h
__stack_overflow endp
cseg		ends
		end
