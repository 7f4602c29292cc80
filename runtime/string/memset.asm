; memset with the model's data pointers (body in string/memset.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memset.inc
		end
