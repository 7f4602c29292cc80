; COM program for the fixup oracle test: assembled alone with -f obj and
; linked with wide_helper.asm by kil, or assembled together with it with
; -f bin (BIN defined); both must give the same bytes. Besides 16-bit
; references to externals it holds the 32-bit forms of 16-bit code (a dword
; offset, a dword self-relative call) and addends below a name.
%ifndef BIN
extern ext_word, ext_code
segment code public class=CODE
  resb 100h
..start:
%endif
  mov dx, msg
  mov ah, 9
  int 21h
  call ext_code
  mov al, [ext_word]
  mov ah, 4Ch
  int 21h
msg db 'wide fixups', 13, 10, '$'
; Never executed.
  dd ext_word
  dd ext_word - 2
  dw ext_word - 2
  call dword ext_code
  jmp near ext_code
  db 0
