; The far form of strchr, in every model (body in string/strchr.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strchr.inc
		end
