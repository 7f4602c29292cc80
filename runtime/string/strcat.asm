; strcat with the model's data pointers (body in string/strcat.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcat.inc
		end
