; The far form of memchr, in every model (body in string/memchr.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memchr.inc
		end
