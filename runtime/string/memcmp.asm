; memcmp with the model's data pointers (body in string/memcmp.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memcmp.inc
		end
