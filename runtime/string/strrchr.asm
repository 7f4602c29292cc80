; strrchr with the model's data pointers (body in string/strrchr.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strrchr.inc
		end
