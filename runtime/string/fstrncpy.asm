; The far form of strncpy, in every model (body in string/strncpy.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strncpy.inc
		end
