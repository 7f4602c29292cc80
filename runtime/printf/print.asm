; int __print(struct __printer *p, const char *format, va_list ap): the
; engine of the printf family. Every C89 conversion (d i o u x X c s p n e E
; f g G %) with the flags - + blank # 0, a width and a precision (numbers or
; *), the sizes h, l and L, and those of C99: hh, ll, j (intmax_t, a long
; long), z and t (size_t and ptrdiff_t, of int's size). Output goes through
; p->write(p, data, n) in
; runs; p->count counts every byte, p->failed is set when a write falls
; short. The floating conversions go through __fp_format_hook, set only
; when floating point is linked; one that takes more than 511 bytes (%f of
; a huge value with a long precision) is left out. Returns p->count.
		include	model.inc
		segments

		extrn	___fp_format_hook:word

; struct __printer
P_WRITE		equ	0
P_COUNT		equ	CODEPTR
P_FAILED	equ	CODEPTR+2

P_ARG		equ	ARG
FORMAT_ARG	equ	ARG+DATAPTR
AP_ARG		equ	ARG+2*DATAPTR

; The flags.
F_LEFT		equ	1
F_PLUS		equ	2
F_SPACE		equ	4
F_ALT		equ	8
F_ZERO		equ	16
F_UPPER		equ	32

; The frame.
L_FLAGS		equ	-2
L_WIDTH		equ	-4
L_PREC		equ	-6			; -1 when none is given
L_SIZE		equ	-8			; 'h', 'H' (hh), 'l', 'q' (ll), 'L' or 0
L_CONV		equ	-10
L_PLEN		equ	-12			; prefix length
L_ZEROS		equ	-14			; zeros between prefix and body
L_BLEN		equ	-16			; body length
L_BODY		equ	-20			; body pointer (offset, segment)
L_PREFIX	equ	-24			; sign or 0x
L_DIGITS	equ	-48			; 24 bytes, filled from the end
DIGITS_END	equ	L_DIGITS+24
L_RUN		equ	-64			; 16 bytes of padding
L_WIDE		equ	-72			; an 8-byte argument
FLOAT_TEXT	equ	512
L_TEXT		equ	-72-FLOAT_TEXT
FRAME		equ	72+FLOAT_TEXT

; Loads ES:BX (or BX) with a data pointer argument.
pointer_arg	macro	where
IF FARPTRS
		les	bx,dword ptr [bp+where]
ELSE
		mov	bx,word ptr [bp+where]
ENDIF
		endm

IF FARPTRS
PS		equ	<es:>
ELSE
PS		equ	<ds:>
ENDIF

; The next argument from ap: a word into AX, a double word into DX:AX.
arg_word	macro
		pointer_arg	AP_ARG
		mov	ax,word ptr PS[bx]
		add	word ptr [bp+AP_ARG],2
		endm

arg_dword	macro
		pointer_arg	AP_ARG
		mov	ax,word ptr PS[bx]
		mov	dx,word ptr PS[bx+2]
		add	word ptr [bp+AP_ARG],4
		endm

; A data pointer argument into DX:AX (AX alone when data is near).
arg_pointer	macro
IF FARPTRS
		arg_dword
ELSE
		arg_word
ENDIF
		endm

; The byte at the format pointer into AL.
format_byte	macro
		pointer_arg	FORMAT_ARG
		mov	al,byte ptr PS[bx]
		endm

; Sets the body to the frame buffer at BP+where, of CX bytes.
body_frame	macro	where
		lea	ax,[bp+where]
		mov	word ptr [bp+L_BODY],ax
		mov	word ptr [bp+L_BODY+2],ss
		mov	word ptr [bp+L_BLEN],cx
		endm

kseg		segment
null_text	db	"(null)"
kseg		ends

cseg		segment

; Writes CX bytes from DX:AX (AX with near data) through p->write; counts
; them. Keeps SI and DI.
emit		proc	near
		jcxz	emitted
		push	cx
		push	cx
IF FARPTRS
		push	dx
ENDIF
		push	ax
		pointer_arg	P_ARG
		add	word ptr PS[bx+P_COUNT],cx
IF FARPTRS
		push	es
ENDIF
		push	bx
IF FARCODE
		call	dword ptr PS[bx+P_WRITE]
ELSE
		call	word ptr PS[bx+P_WRITE]
ENDIF
		add	sp,2+2*DATAPTR
		pop	cx
		cmp	ax,cx
		je	emitted
		pointer_arg	P_ARG
		mov	word ptr PS[bx+P_FAILED],1
emitted:	ret
emit		endp

; Writes CX copies of AL (nothing when CX <= 0).
pad		proc	near
		cmp	cx,0
		jle	padded
		push	di
		push	cx
		push	ss
		pop	es
		lea	di,[bp+L_RUN]
		mov	ah,al
		mov	cx,8
		rep	stosw
		pop	cx
		pop	di
pad_next:	push	cx
		cmp	cx,16
		jbe	pad_piece
		mov	cx,16
pad_piece:	mov	dx,ss
		lea	ax,[bp+L_RUN]
		push	cx
		call	emit
		pop	ax
		pop	cx
		sub	cx,ax
		jnz	pad_next
padded:		ret
pad		endp

; Writes the field: the prefix, then zeros, then the body, padded to the
; width with blanks on the left, with zeros after the prefix (F_ZERO), or
; with blanks on the right (F_LEFT).
field		proc	near
		push	si
		mov	si,word ptr [bp+L_WIDTH]
		sub	si,word ptr [bp+L_PLEN]
		sub	si,word ptr [bp+L_ZEROS]
		sub	si,word ptr [bp+L_BLEN]		; SI: the fill
		test	byte ptr [bp+L_FLAGS],F_LEFT or F_ZERO
		jnz	prefix
		mov	al,' '
		mov	cx,si
		call	pad
prefix:		mov	cx,word ptr [bp+L_PLEN]
		lea	ax,[bp+L_PREFIX]
		mov	dx,ss
		call	emit
		mov	al,byte ptr [bp+L_FLAGS]
		and	al,F_LEFT or F_ZERO
		cmp	al,F_ZERO
		jne	zeros
		mov	al,'0'
		mov	cx,si
		call	pad
zeros:		mov	al,'0'
		mov	cx,word ptr [bp+L_ZEROS]
		call	pad
		mov	cx,word ptr [bp+L_BLEN]
		mov	ax,word ptr [bp+L_BODY]
		mov	dx,word ptr [bp+L_BODY+2]
		call	emit
		test	byte ptr [bp+L_FLAGS],F_LEFT
		jz	field_done
		mov	al,' '
		mov	cx,si
		call	pad
field_done:	pop	si
		ret
field		endp

; The digits of DX:AX (of the 8 bytes at L_WIDE for the size ll) in base
; BX, written backwards into L_DIGITS; the body is set to them. Keeps SI
; and DI.
digits		proc	near
		push	di
		lea	di,[bp+DIGITS_END]
		cmp	byte ptr [bp+L_SIZE],'q'
		je	wide_next
		mov	cx,dx
digit_next:	mov	dx,ax
		or	dx,cx
		jz	digit_done
		xchg	ax,cx			; CX = low, AX = high
		xor	dx,dx
		div	bx
		xchg	ax,cx			; CX = high quotient, AX = low
		div	bx			; DX = the digit
		xchg	ax,dx
digit_char:	add	al,'0'
		cmp	al,'9'
		jbe	digit_store
		add	al,'a'-'9'-1
		test	byte ptr [bp+L_FLAGS],F_UPPER
		jz	digit_store
		sub	al,'a'-'A'
digit_store:	dec	di
		mov	byte ptr ss:[di],al
		cmp	byte ptr [bp+L_SIZE],'q'
		je	wide_next
		mov	ax,dx
		jmp	digit_next
; The 8 bytes divided by BX word by word from the top; the remainder is the
; digit.
wide_next:	mov	ax,word ptr [bp+L_WIDE]
		or	ax,word ptr [bp+L_WIDE+2]
		or	ax,word ptr [bp+L_WIDE+4]
		or	ax,word ptr [bp+L_WIDE+6]
		jz	digit_done
		xor	dx,dx
		mov	ax,word ptr [bp+L_WIDE+6]
		div	bx
		mov	word ptr [bp+L_WIDE+6],ax
		mov	ax,word ptr [bp+L_WIDE+4]
		div	bx
		mov	word ptr [bp+L_WIDE+4],ax
		mov	ax,word ptr [bp+L_WIDE+2]
		div	bx
		mov	word ptr [bp+L_WIDE+2],ax
		mov	ax,word ptr [bp+L_WIDE]
		div	bx
		mov	word ptr [bp+L_WIDE],ax
		mov	ax,dx
		jmp	short digit_char
digit_done:	lea	cx,[bp+DIGITS_END]
		sub	cx,di
		mov	word ptr [bp+L_BODY],di
		mov	word ptr [bp+L_BODY+2],ss
		mov	word ptr [bp+L_BLEN],cx
		pop	di
		ret
digits		endp

; An integer conversion of DX:AX in base BX, the prefix already set.
integer		proc	near
		call	digits
		mov	word ptr [bp+L_ZEROS],0
		mov	ax,word ptr [bp+L_PREC]
		or	ax,ax
		js	no_precision
		and	byte ptr [bp+L_FLAGS],0FFh xor F_ZERO
		sub	ax,word ptr [bp+L_BLEN]
		jle	octal
		mov	word ptr [bp+L_ZEROS],ax
		jmp	short octal
no_precision:	cmp	word ptr [bp+L_BLEN],0
		jne	octal
		mov	word ptr [bp+L_ZEROS],1		; 0 is written "0"
octal:		cmp	bx,8
		jne	integer_field
		test	byte ptr [bp+L_FLAGS],F_ALT
		jz	integer_field
		cmp	word ptr [bp+L_ZEROS],0
		jne	integer_field
		cmp	word ptr [bp+L_BLEN],0
		je	one_zero
		mov	bx,word ptr [bp+L_BODY]
		cmp	byte ptr ss:[bx],'0'
		je	integer_field
one_zero:	mov	word ptr [bp+L_ZEROS],1
integer_field:	call	field
		ret
integer		endp

; The sign prefix of a signed value whose high word is in DX: '-', or '+'
; or a blank by the flags.
sign_prefix	proc	near
		mov	word ptr [bp+L_PLEN],1
		mov	byte ptr [bp+L_PREFIX],'-'
		or	dx,dx
		js	signed
		mov	byte ptr [bp+L_PREFIX],'+'
		test	byte ptr [bp+L_FLAGS],F_PLUS
		jnz	signed
		mov	byte ptr [bp+L_PREFIX],' '
		test	byte ptr [bp+L_FLAGS],F_SPACE
		jnz	signed
		mov	word ptr [bp+L_PLEN],0
signed:		ret
sign_prefix	endp

; Four upper-case hexadecimal digits of AX at SS:DI; DI moves past them.
hex4		proc	near
		mov	cx,4
hex_next:	push	cx
		mov	cl,4
		rol	ax,cl
		pop	cx
		push	ax
		and	al,15
		add	al,'0'
		cmp	al,'9'
		jbe	hex_store
		add	al,'A'-'9'-1
hex_store:	mov	byte ptr ss:[di],al
		inc	di
		pop	ax
		loop	hex_next
		ret
hex4		endp

		routine	___print
		push	bp
		mov	bp,sp
		sub	sp,FRAME
		push	si
		push	di
		cld
main_loop:
; A run of literal text up to the next '%' or the end.
		pointer_arg	FORMAT_ARG
IF FARPTRS
		mov	di,bx
ELSE
		mov	di,bx
		push	ds
		pop	es
ENDIF
		mov	si,di
literal_scan:	mov	al,byte ptr es:[di]
		or	al,al
		jz	literal_end
		cmp	al,'%'
		je	literal_end
		inc	di
		jmp	literal_scan
literal_end:	mov	cx,di
		sub	cx,si
		jcxz	no_literal
		mov	word ptr [bp+FORMAT_ARG],di
		mov	ax,si
		mov	dx,es
		call	emit
no_literal:	format_byte
		or	al,al
		jnz	conversion_start
		jmp	finished
conversion_start:
		inc	word ptr [bp+FORMAT_ARG]
		xor	ax,ax
		mov	word ptr [bp+L_FLAGS],ax
		mov	word ptr [bp+L_WIDTH],ax
		mov	word ptr [bp+L_SIZE],ax
		mov	word ptr [bp+L_PLEN],ax
		mov	word ptr [bp+L_ZEROS],ax
		mov	word ptr [bp+L_PREC],-1
; Flags.
flag_loop:	format_byte
		mov	ah,F_LEFT
		cmp	al,'-'
		je	flag_found
		mov	ah,F_PLUS
		cmp	al,'+'
		je	flag_found
		mov	ah,F_SPACE
		cmp	al,' '
		je	flag_found
		mov	ah,F_ALT
		cmp	al,'#'
		je	flag_found
		mov	ah,F_ZERO
		cmp	al,'0'
		jne	width_start
flag_found:	or	byte ptr [bp+L_FLAGS],ah
		inc	word ptr [bp+FORMAT_ARG]
		jmp	flag_loop
; Width: digits or '*' (negative: left-justified).
width_start:	cmp	al,'*'
		jne	width_digits
		inc	word ptr [bp+FORMAT_ARG]
		arg_word
		or	ax,ax
		jns	width_set
		or	byte ptr [bp+L_FLAGS],F_LEFT
		neg	ax
width_set:	mov	word ptr [bp+L_WIDTH],ax
		jmp	short precision_start
width_digits:	call	number
		mov	word ptr [bp+L_WIDTH],ax
; Precision: '.', then digits or '*' (negative: none).
precision_start:
		format_byte
		cmp	al,'.'
		jne	size_start
		inc	word ptr [bp+FORMAT_ARG]
		format_byte
		cmp	al,'*'
		jne	precision_digits
		inc	word ptr [bp+FORMAT_ARG]
		arg_word
		or	ax,ax
		jns	precision_set
		mov	ax,-1
		jmp	short precision_set
precision_digits:
		call	number
precision_set:	mov	word ptr [bp+L_PREC],ax
; Size and conversion: hh is 'H', ll and j are 'q'; z and t are int's.
size_start:	format_byte
		cmp	al,'h'
		je	size_found
		cmp	al,'l'
		je	size_found
		cmp	al,'L'
		je	size_found
		cmp	al,'j'
		je	size_intmax
		cmp	al,'z'
		je	size_next
		cmp	al,'t'
		je	size_next
		jmp	short conversion
size_intmax:	mov	byte ptr [bp+L_SIZE],'q'
		jmp	short size_next
size_found:	mov	byte ptr [bp+L_SIZE],al
		inc	word ptr [bp+FORMAT_ARG]
		format_byte
		cmp	al,byte ptr [bp+L_SIZE]
		jne	conversion
		mov	ah,'H'
		cmp	al,'h'
		je	size_double
		mov	ah,'q'
		cmp	al,'l'
		jne	conversion
size_double:	mov	byte ptr [bp+L_SIZE],ah
size_next:	inc	word ptr [bp+FORMAT_ARG]
		format_byte
conversion:	or	al,al
		jnz	known_end
		jmp	finished
known_end:	inc	word ptr [bp+FORMAT_ARG]
		mov	byte ptr [bp+L_CONV],al
		mov	si,offset conversion_table
table_next:	mov	ah,byte ptr cs:[si]
		or	ah,ah
		jz	unknown
		cmp	ah,al
		je	table_found
		add	si,3
		jmp	table_next
table_found:	call	word ptr cs:[si+1]
		jmp	main_loop
; An unknown conversion is written as it stands.
unknown:	mov	cx,1
		lea	ax,[bp+L_CONV]
		mov	dx,ss
		call	emit
		jmp	main_loop
finished:	pointer_arg	P_ARG
		mov	ax,word ptr PS[bx+P_COUNT]
		pop	di
		pop	si
		mov	sp,bp
		pop	bp
		ret
___print	endp

; Reads decimal digits at the format pointer into AX.
number		proc	near
		xor	cx,cx
number_next:	format_byte
		sub	al,'0'
		cmp	al,9
		ja	number_done
		inc	word ptr [bp+FORMAT_ARG]
		xor	ah,ah
		xchg	ax,cx
		mov	dx,10
		mul	dx
		add	cx,ax
		jmp	number_next
number_done:	mov	ax,cx
		ret
number		endp

; The conversions: the letter and its routine.
conversion_table label	byte
		db	'd'
		dw	offset conv_signed
		db	'i'
		dw	offset conv_signed
		db	'u'
		dw	offset conv_decimal
		db	'o'
		dw	offset conv_octal
		db	'x'
		dw	offset conv_hex
		db	'X'
		dw	offset conv_upper_hex
		db	'c'
		dw	offset conv_char
		db	's'
		dw	offset conv_string
		db	'p'
		dw	offset conv_pointer
		db	'n'
		dw	offset conv_count
		db	'e'
		dw	offset conv_float
		db	'E'
		dw	offset conv_float
		db	'f'
		dw	offset conv_float
		db	'g'
		dw	offset conv_float
		db	'G'
		dw	offset conv_float
		db	'%'
		dw	offset conv_percent
		db	0

; The integer argument by its size into DX:AX, sign-extended or not; an
; 8-byte one into L_WIDE, with its high word in DX as well.
signed_arg	proc	near
		cmp	byte ptr [bp+L_SIZE],'l'
		jne	signed_short
		arg_dword
		ret
signed_short:	cmp	byte ptr [bp+L_SIZE],'q'
		je	wide_arg
		arg_word
		cmp	byte ptr [bp+L_SIZE],'H'
		jne	signed_word
		cbw
signed_word:	cwd
		ret
signed_arg	endp

unsigned_arg	proc	near
		cmp	byte ptr [bp+L_SIZE],'l'
		jne	unsigned_short
		arg_dword
		ret
unsigned_short:	cmp	byte ptr [bp+L_SIZE],'q'
		je	wide_arg
		arg_word
		cmp	byte ptr [bp+L_SIZE],'H'
		jne	unsigned_word
		xor	ah,ah
unsigned_word:	xor	dx,dx
		ret
unsigned_arg	endp

; AX is the or of the three low words, so that DX:AX is zero exactly when
; the value is.
wide_arg	proc	near
		pointer_arg	AP_ARG
		mov	ax,word ptr PS[bx+4]
		mov	word ptr [bp+L_WIDE+4],ax
		mov	ax,word ptr PS[bx+2]
		mov	word ptr [bp+L_WIDE+2],ax
		or	ax,word ptr PS[bx+4]
		mov	dx,word ptr PS[bx]
		mov	word ptr [bp+L_WIDE],dx
		or	ax,dx
		mov	dx,word ptr PS[bx+6]
		mov	word ptr [bp+L_WIDE+6],dx
		add	word ptr [bp+AP_ARG],8
		ret
wide_arg	endp

conv_signed	proc	near
		call	signed_arg
		call	sign_prefix
		or	dx,dx
		jns	magnitude
		cmp	byte ptr [bp+L_SIZE],'q'
		je	wide_negative
		neg	dx
		neg	ax
		sbb	dx,0
magnitude:	mov	bx,10
		jmp	integer
wide_negative:	not	word ptr [bp+L_WIDE+6]
		not	word ptr [bp+L_WIDE+4]
		not	word ptr [bp+L_WIDE+2]
		neg	word ptr [bp+L_WIDE]
		sbb	word ptr [bp+L_WIDE+2],-1
		sbb	word ptr [bp+L_WIDE+4],-1
		sbb	word ptr [bp+L_WIDE+6],-1
		jmp	magnitude
conv_signed	endp

conv_decimal	proc	near
		call	unsigned_arg
		mov	bx,10
		jmp	integer
conv_decimal	endp

conv_octal	proc	near
		call	unsigned_arg
		mov	bx,8
		jmp	integer
conv_octal	endp

conv_upper_hex	proc	near
		or	byte ptr [bp+L_FLAGS],F_UPPER
conv_upper_hex	endp

conv_hex	proc	near
		call	unsigned_arg
		test	byte ptr [bp+L_FLAGS],F_ALT
		jz	hex_digits
		mov	cx,ax
		or	cx,dx
		jz	hex_digits
		mov	word ptr [bp+L_PLEN],2
		mov	byte ptr [bp+L_PREFIX],'0'
		mov	cl,byte ptr [bp+L_CONV]
		mov	byte ptr [bp+L_PREFIX+1],cl
hex_digits:	mov	bx,16
		jmp	integer
conv_hex	endp

conv_char	proc	near
		arg_word
one_char:	mov	byte ptr [bp+L_DIGITS],al
		mov	cx,1
		body_frame	L_DIGITS
		and	byte ptr [bp+L_FLAGS],F_LEFT
		jmp	field
conv_char	endp

conv_percent	proc	near
		mov	al,'%'
		jmp	one_char
conv_percent	endp

conv_string	proc	near
		arg_pointer
		mov	cx,ax
IF FARPTRS
		or	cx,dx
ELSE
		or	cx,cx
ENDIF
		jnz	measure
		mov	ax,offset DGROUP:null_text
		mov	dx,ds
		mov	cx,6
		mov	bx,word ptr [bp+L_PREC]
		or	bx,bx
		js	string_field
		cmp	cx,bx
		jbe	string_field
		mov	cx,bx
		jmp	short string_field
; The length: up to the NUL, at most the precision.
measure:	push	di
		mov	di,ax
IF FARPTRS
		mov	es,dx
ELSE
		push	ds
		pop	es
		mov	dx,ds
ENDIF
		mov	cx,word ptr [bp+L_PREC]		; -1 (none) scans 65535 bytes
		jcxz	empty_string
		push	cx
		push	ax
		xor	al,al
		repne	scasb
		pop	ax
		pop	bx
		jne	whole_precision
		inc	cx
whole_precision: sub	bx,cx				; the bytes before the NUL
		mov	cx,bx
empty_string:	pop	di
string_field:	mov	word ptr [bp+L_BODY],ax
		mov	word ptr [bp+L_BODY+2],dx
		mov	word ptr [bp+L_BLEN],cx
		and	byte ptr [bp+L_FLAGS],F_LEFT
		jmp	field
conv_string	endp

conv_pointer	proc	near
		push	di
		arg_pointer
		lea	di,[bp+L_DIGITS]
IF FARPTRS
		push	ax
		mov	ax,dx
		call	hex4
		mov	byte ptr ss:[di],':'
		inc	di
		pop	ax
ENDIF
		call	hex4
		mov	cx,di
		lea	ax,[bp+L_DIGITS]
		sub	cx,ax
		pop	di
		body_frame	L_DIGITS
		and	byte ptr [bp+L_FLAGS],F_LEFT
		jmp	field
conv_pointer	endp

conv_count	proc	near
		pointer_arg	P_ARG
		mov	cx,word ptr PS[bx+P_COUNT]
		arg_pointer
		mov	bx,ax
IF FARPTRS
		mov	es,dx
ELSE
		push	ds
		pop	es
ENDIF
		cmp	byte ptr [bp+L_SIZE],'H'
		jne	count_word
		mov	byte ptr es:[bx],cl
		ret
count_word:	mov	word ptr es:[bx],cx
		mov	ax,cx
		cwd
		cmp	byte ptr [bp+L_SIZE],'l'
		je	count_long
		cmp	byte ptr [bp+L_SIZE],'q'
		jne	counted
		mov	word ptr es:[bx+4],dx
		mov	word ptr es:[bx+6],dx
count_long:	mov	word ptr es:[bx+2],dx
counted:	ret
conv_count	endp

; e, E, f, g, G: __fp_format_hook(text, size, value, conversion,
; precision, alternate) writes the digits of |value| (the 8 bytes at ap);
; the sign comes from the value's top bit.
conv_float	proc	near
IF FARPTRS
		mov	ax,word ptr [bp+AP_ARG]
		mov	dx,word ptr [bp+AP_ARG+2]
ELSE
		mov	ax,word ptr [bp+AP_ARG]
ENDIF
		add	word ptr [bp+AP_ARG],8
IF FARCODE
		mov	cx,word ptr [___fp_format_hook]
		or	cx,word ptr [___fp_format_hook+2]
ELSE
		mov	cx,word ptr [___fp_format_hook]
ENDIF
		jcxz	float_done
		push	ax
IF FARPTRS
		push	dx
ENDIF
; The sign.
		mov	bx,ax
IF FARPTRS
		mov	es,dx
ELSE
		push	ds
		pop	es
ENDIF
		mov	dx,word ptr es:[bx+6]
		call	sign_prefix
IF FARPTRS
		pop	dx
ENDIF
		pop	ax
		xor	cx,cx
		test	byte ptr [bp+L_FLAGS],F_ALT
		jz	no_alternate
		inc	cx
no_alternate:	push	cx				; alternate
		mov	cx,word ptr [bp+L_PREC]
		or	cx,cx
		jns	float_precision
		mov	cx,6
float_precision: push	cx
		mov	cl,byte ptr [bp+L_CONV]
		xor	ch,ch
		push	cx
IF FARPTRS
		push	dx
ENDIF
		push	ax				; value
		mov	ax,FLOAT_TEXT
		push	ax
IF FARPTRS
		push	ss
ENDIF
		lea	ax,[bp+L_TEXT]
		push	ax
IF FARCODE
		call	dword ptr [___fp_format_hook]
ELSE
		call	word ptr [___fp_format_hook]
ENDIF
		add	sp,8+2*DATAPTR
		or	ax,ax
		js	float_done
		mov	cx,ax
		body_frame	L_TEXT
		cmp	byte ptr [bp+L_TEXT],'9'
		jbe	float_field
		and	byte ptr [bp+L_FLAGS],0FFh xor F_ZERO	; inf and nan take blanks
float_field:	jmp	field
float_done:	ret
conv_float	endp
cseg		ends
		end
