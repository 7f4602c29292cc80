; The far form of memset, in every model (body in string/memset.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memset.inc
		end
