; The far form of strcpy, in every model (body in string/strcpy.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcpy.inc
		end
