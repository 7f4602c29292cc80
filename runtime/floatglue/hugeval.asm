; HUGE_VAL: positive infinity.
		include	model.inc
		segments

kseg		segment
		public	___huge_val
___huge_val	dq	7FF0000000000000h
kseg		ends
		end
