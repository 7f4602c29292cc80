; The default memory of the far heap without DOS: _nos_memory_start 0
; stands for the paragraph after 64 KB of DGROUP, _nos_memory_end for
; A000h (the start of video memory on a PC). A program overrides them by
; defining both.
		include	model.inc
		segments

dseg		segment
		public	__nos_memory_start, __nos_memory_end
__nos_memory_start dw	0
__nos_memory_end dw	0A000h
dseg		ends
		end
