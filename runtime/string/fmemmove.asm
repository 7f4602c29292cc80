; The far form of memmove, in every model (body in string/memmove.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memmove.inc
		end
