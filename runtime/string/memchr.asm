; memchr with the model's data pointers (body in string/memchr.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memchr.inc
		end
