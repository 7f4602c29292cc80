; strcmp with the model's data pointers (body in string/strcmp.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/strcmp.inc
		end
