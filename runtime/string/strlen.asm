; strlen with the model's data pointers (body in string/strlen.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strlen.inc
		end
