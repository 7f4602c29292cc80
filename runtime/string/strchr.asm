; strchr with the model's data pointers (body in string/strchr.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strchr.inc
		end
