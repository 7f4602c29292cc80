; memmove with the model's data pointers (body in string/memmove.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memmove.inc
		end
