; The far form of memcmp, in every model (body in string/memcmp.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memcmp.inc
		end
