; Puts the building of environ into the start-up table; linked with
; environ.c, which refers to it.
		include	model.inc
		segments

		startup_entry	___build_environ

dseg		segment
		public	___environ_entry
___environ_entry label	byte
dseg		ends
		end
