; The far form of strcmp, in every model (body in string/strcmp.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strcmp.inc
		end
