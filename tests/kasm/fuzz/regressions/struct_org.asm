; A structure whose ORG leaves its default bytes short of a field.
point	struc
	org	100h
target	db	16 dup (0)
point	ends
d segment
pts	point	<1, 2>, <30, 12>
p2	point	<>
d ends
end
