; strchr with the model's data pointers (body in string/strchr.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strchr.inc
		end
