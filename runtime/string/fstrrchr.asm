; The far form of strrchr, in every model (body in string/strrchr.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strrchr.inc
		end
