; int __os_fail(int dos_error): sets errno from a DOS error code and
; returns -1.
		include	model.inc
		segments

		extrn	_errno:word

ENOENT		equ	2
E2BIG		equ	7
ENOEXEC		equ	8
EBADF		equ	9
ENOMEM		equ	12
EACCES		equ	13
EEXIST		equ	17
EXDEV		equ	18
EINVAL		equ	22
EMFILE		equ	24

kseg		segment
; errno by DOS error code 0 to 18.
errors		db	0, EINVAL, ENOENT, ENOENT, EMFILE, EACCES, EBADF, ENOMEM
		db	ENOMEM, ENOMEM, E2BIG, ENOEXEC, EACCES, EINVAL, EINVAL, ENOENT
		db	EACCES, EXDEV, ENOENT
ERRORS		equ	$-errors
kseg		ends

cseg		segment
		routine	___os_fail
		push	bp
		mov	bp,sp
		mov	bx,word ptr [bp+ARG]
		mov	al,EEXIST
		cmp	bx,50h				; file exists
		je	store
		mov	al,EACCES
		cmp	bx,ERRORS
		jae	store
		mov	al,byte ptr [bx+errors]
store:		xor	ah,ah
		store_errno
		mov	ax,-1
		pop	bp
		ret
___os_fail	endp
cseg		ends
		end
