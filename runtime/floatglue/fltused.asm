; __fltused: the compiler declares it in every module that uses a floating
; type, which links this module. It puts the floating-point initialisation
; and the hooks of the conversions into the start-up table.
		include	model.inc
		segments

		startup_entry	__fpinit
		startup_entry	___fp_connect

cseg		segment
		public	__fltused
__fltused	label	near
cseg		ends
		end
