; The far form of strncmp, in every model (body in string/strcmp.inc).
FARFORM		equ	1
FARPTRS		equ	1
BOUNDED		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcmp.inc
		end
