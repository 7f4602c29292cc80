; memset with the model's data pointers (body in string/memset.inc).
		include	model.inc
		segments
		include	string/blocks.inc
		include	string/memset.inc
		end
