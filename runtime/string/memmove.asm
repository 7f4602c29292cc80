; memmove with the model's data pointers (body in string/memmove.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memmove.inc
		end
