; The far form of strcpy, in every model (body in string/strcpy.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strcpy.inc
		end
