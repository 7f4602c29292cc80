; The coprocessor library: the compiled code uses 8087 instructions
; directly, so this library only has to exist.
		.8086
cseg		segment	word public 'CODE'
		public	__fpu_present
__fpu_present	label	byte
cseg		ends
		end
