; A structure whose ORG moves its location counter far beyond what memory holds.
outer	struc
	org	80000000h
f	db	1
outer	ends
d	segment
o1	outer	<1>
d	ends
	end
