; Text equates expanded right after a string token: the line grows into
; a new buffer while the string is still to be read.
CR	equ	0Dh
LF	equ	0Ah
LIST	equ	<, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9>
d	segment
hello	db	'Hello' CR, LF, '$'
	db	'abc' LIST
	db	'xy' LIST LIST
d	ends
	end
