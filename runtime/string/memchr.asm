; memchr with the model's data pointers (body in string/memchr.inc).
		option	/g1 /u /or
		include	model.inc
		processor
		segments
		include	string/memchr.inc
		end
