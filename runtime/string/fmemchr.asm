; The far form of memchr, in every model (body in string/memchr.inc).
FARFORM		equ	1
FARPTRS		equ	1
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memchr.inc
		end
