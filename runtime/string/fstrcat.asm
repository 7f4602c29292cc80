; The far form of strcat, in every model (body in string/strcat.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcat.inc
		end
