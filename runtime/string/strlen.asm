; strlen with the model's data pointers (body in string/strlen.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strlen.inc
		end
