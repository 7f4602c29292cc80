; The default memory of the far heap without DOS: from the paragraph after
; 64 KB of DGROUP up to A000h (the start of video memory on a PC). A
; program overrides it by defining _nos_memory_start and _nos_memory_end.
		option	/g1 /u
		include	model.inc
		processor
		segments

dseg		segment
		public	__nos_memory_start, __nos_memory_end
__nos_memory_start dw	DGROUP+1000h
__nos_memory_end dw	0A000h
dseg		ends
		end
