; The far form of memcmp, in every model (body in string/memcmp.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memcmp.inc
		end
