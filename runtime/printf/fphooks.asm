; The hooks to the floating-point conversions (see internal/fphooks.h),
; empty until the __fltused module sets them at start-up. In DGROUP, where
; the printf and scanf engines reach them through DS.
		include	model.inc
		segments

bseg		segment
		public	___fp_format_hook, ___fp_parse_hook, ___fp_narrow_hook
___fp_format_hook dw	CODEPTR/2 dup(?)
___fp_parse_hook dw	CODEPTR/2 dup(?)
___fp_narrow_hook dw	CODEPTR/2 dup(?)
bseg		ends
		end
