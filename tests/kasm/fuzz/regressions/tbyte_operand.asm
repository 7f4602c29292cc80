; An integer instruction on a TBYTE operand with an immediate.
d	segment
x	dt	0
d	ends
c	segment
	assume	ds:d
	xor	x, 1
	inc	x
c	ends
	end
