; strncpy with the model's data pointers (body in string/strncpy.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strncpy.inc
		end
