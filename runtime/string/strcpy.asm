; strcpy with the model's data pointers (body in string/strcpy.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/strcpy.inc
		end
