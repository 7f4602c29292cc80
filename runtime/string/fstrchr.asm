; The far form of strchr, in every model (body in string/strchr.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strchr.inc
		end
