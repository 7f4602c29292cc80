; The far form of memmove, in every model (body in string/memmove.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memmove.inc
		end
