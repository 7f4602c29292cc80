; A 0 DUP around lists that would expand to far more than memory holds.
d	segment
x	dt	0 dup (300 dup (300 dup (300 dup (300 dup (1, 2, 3)))))
	dw	1
d	ends
	end
