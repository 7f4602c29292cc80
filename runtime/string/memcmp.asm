; memcmp with the model's data pointers (body in string/memcmp.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memcmp.inc
		end
