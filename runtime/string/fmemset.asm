; The far form of memset, in every model (body in string/memset.inc).
FARFORM		equ	1
FARPTRS		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memset.inc
		end
