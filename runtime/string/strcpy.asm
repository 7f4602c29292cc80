; strcpy with the model's data pointers (body in string/strcpy.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcpy.inc
		end
