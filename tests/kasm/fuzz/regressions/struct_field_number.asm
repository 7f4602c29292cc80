; A structure field of a structure type given a number as its initialiser.
inner	struc
a	dw	16 dup (0)
inner	ends
outer	struc
i	inner	<>
outer	ends
d	segment
o1	outer	<1>
d	ends
	end
