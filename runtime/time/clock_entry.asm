; Puts the start of clock's count into the start-up table; linked with
; clock.c, which refers to it.
		include	model.inc
		segments

		startup_entry	___clock_start

dseg		segment
		public	___clock_entry
___clock_entry	label	byte
dseg		ends
		end
