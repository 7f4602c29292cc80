; Helper of wide_main.asm: a near procedure and the word that becomes the
; exit code.
%ifndef BIN
global ext_word, ext_code
segment code public class=CODE
%endif
ext_code:
  ret
ext_word dw 2Ah
