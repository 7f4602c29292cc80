; strncmp with the model's data pointers (body in string/strcmp.inc).
BOUNDED		equ	1
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcmp.inc
		end
