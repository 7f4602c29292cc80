; The far form of strlen, in every model (body in string/strlen.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strlen.inc
		end
