; DUP counts whose product is far beyond a segment.
d	segment
	db	10000 dup (10000 dup (10000 dup (0)))
d	ends
	end
