; The far form of strlen, in every model (body in string/strlen.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strlen.inc
		end
