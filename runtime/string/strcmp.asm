; strcmp with the model's data pointers (body in string/strcmp.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strcmp.inc
		end
