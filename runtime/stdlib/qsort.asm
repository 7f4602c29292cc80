; void qsort(void *base, size_t count, size_t size,
;            int (*compare)(const void *, const void *))
; Quicksort: the median of three as pivot, the smaller part sorted first by
; recursion and the larger one by iteration (so the depth stays below log2
; of the count), and insertion sort for runs of at most 8. The array lies
; in one segment, so elements are offsets in it.
		include	model.inc
		segments

SHORT_RUN	equ	8

BASE_ARG	equ	ARG
COUNT_ARG	equ	ARG+DATAPTR
SIZE_ARG	equ	ARG+DATAPTR+2
COMPARE_ARG	equ	ARG+DATAPTR+4

; The frame of one level of sort (DI keeps qsort's own BP, where the size,
; the segment and the compare function are).
S_LAST		equ	-2
S_I		equ	-4
S_J		equ	-6
S_FRAME		equ	6

cseg		segment

; compare(element at AX, element at DX) into AX; keeps SI, DI, BP.
compare_call	proc	near
IF FARPTRS
		push	word ptr ss:[di+BASE_ARG+2]
ENDIF
		push	dx
IF FARPTRS
		push	word ptr ss:[di+BASE_ARG+2]
ENDIF
		push	ax
IF FARCODE
		call	dword ptr ss:[di+COMPARE_ARG]
ELSE
		call	word ptr ss:[di+COMPARE_ARG]
ENDIF
		add	sp,2*DATAPTR
		ret
compare_call	endp

; Swaps the elements at AX and DX (size bytes); keeps SI, DI, BP.
swap		proc	near
		cmp	ax,dx
		je	swapped
		push	si
		push	di
		push	ds
		mov	cx,word ptr ss:[di+SIZE_ARG]
IF FARPTRS
		mov	ds,word ptr ss:[di+BASE_ARG+2]
ENDIF
		mov	si,ax
		mov	di,dx
		shr	cx,1
		jnc	words
		mov	al,byte ptr [si]
		xchg	al,byte ptr [di]
		mov	byte ptr [si],al
		inc	si
		inc	di
words:		jcxz	swap_done
swap_word:	mov	ax,word ptr [si]
		xchg	ax,word ptr [di]
		mov	word ptr [si],ax
		inc	si
		inc	si
		inc	di
		inc	di
		loop	swap_word
swap_done:	pop	ds
		pop	di
		pop	si
swapped:	ret
swap		endp

; Sorts CX elements from offset SI.
sort		proc	near
		push	bp
		mov	bp,sp
		sub	sp,S_FRAME
sort_loop:	cmp	cx,SHORT_RUN
		ja	partition
		jmp	insertion
partition:	push	cx
		mov	ax,cx
		dec	ax
		mul	word ptr ss:[di+SIZE_ARG]
		add	ax,si
		mov	word ptr [bp+S_LAST],ax
		pop	cx
		push	cx
		mov	ax,cx
		shr	ax,1
		mul	word ptr ss:[di+SIZE_ARG]
		add	ax,si
		mov	bx,ax				; BX: the middle
		push	bx
; base <= middle <= last, then the pivot goes to base.
		mov	dx,si
		call	compare_call			; middle against base
		pop	bx
		or	ax,ax
		jns	median_1
		mov	ax,bx
		mov	dx,si
		push	bx
		call	swap
		pop	bx
median_1:	push	bx
		mov	ax,word ptr [bp+S_LAST]
		mov	dx,bx
		call	compare_call			; last against middle
		pop	bx
		or	ax,ax
		jns	median_done
		mov	ax,word ptr [bp+S_LAST]
		mov	dx,bx
		push	bx
		call	swap
		pop	bx
		push	bx
		mov	ax,bx
		mov	dx,si
		call	compare_call			; middle against base
		pop	bx
		or	ax,ax
		jns	median_done
		mov	ax,bx
		mov	dx,si
		push	bx
		call	swap
		pop	bx
median_done:	mov	ax,si
		mov	dx,bx
		call	swap				; the pivot at base
; i from base up, j from past last down.
		mov	word ptr [bp+S_I],si
		mov	ax,word ptr [bp+S_LAST]
		add	ax,word ptr ss:[di+SIZE_ARG]
		mov	word ptr [bp+S_J],ax
scan_up:	mov	ax,word ptr [bp+S_I]
		add	ax,word ptr ss:[di+SIZE_ARG]
		mov	word ptr [bp+S_I],ax
		cmp	ax,word ptr [bp+S_LAST]
		jae	scan_down
		mov	dx,si
		call	compare_call
		or	ax,ax
		js	scan_up
scan_down:	mov	ax,word ptr [bp+S_J]
		sub	ax,word ptr ss:[di+SIZE_ARG]
		mov	word ptr [bp+S_J],ax
		mov	dx,si
		call	compare_call
		or	ax,ax
		jg	scan_down
		mov	ax,word ptr [bp+S_I]
		cmp	ax,word ptr [bp+S_J]
		jae	crossed
		mov	dx,word ptr [bp+S_J]
		call	swap
		jmp	scan_up
crossed:	mov	ax,si
		mov	dx,word ptr [bp+S_J]
		call	swap				; the pivot between the parts
; left = (j - base) / size elements before the pivot, right after it.
		pop	cx				; the count
		mov	ax,word ptr [bp+S_J]
		sub	ax,si
		xor	dx,dx
		div	word ptr ss:[di+SIZE_ARG]	; AX: left
		mov	bx,cx
		sub	bx,ax
		dec	bx				; BX: right
		mov	dx,word ptr [bp+S_J]
		add	dx,word ptr ss:[di+SIZE_ARG]	; DX: the first after the pivot
		cmp	ax,bx
		jae	larger_left
		push	dx
		push	bx
		mov	cx,ax
		call	sort				; the left part, SI as it is
		pop	cx
		pop	si
		jmp	sort_loop
larger_left:	push	si
		push	ax
		mov	si,dx
		mov	cx,bx
		call	sort				; the right part
		pop	cx
		pop	si
		jmp	sort_loop
; Insertion sort of CX elements from SI.
insertion:	cmp	cx,1
		jbe	sorted
		mov	ax,cx
		dec	ax
		mul	word ptr ss:[di+SIZE_ARG]
		add	ax,si
		mov	word ptr [bp+S_LAST],ax
		mov	word ptr [bp+S_I],si
outer:		mov	ax,word ptr [bp+S_I]
		add	ax,word ptr ss:[di+SIZE_ARG]
		cmp	ax,word ptr [bp+S_LAST]
		ja	sorted
		mov	word ptr [bp+S_I],ax
		mov	word ptr [bp+S_J],ax
; The element at j moves down while the one before it is greater.
inner:		mov	dx,word ptr [bp+S_J]
		cmp	dx,si
		jbe	outer
		mov	ax,dx
		sub	ax,word ptr ss:[di+SIZE_ARG]
		push	ax
		call	compare_call			; (j - size) against j
		pop	dx
		or	ax,ax
		jle	outer
		mov	ax,dx
		mov	word ptr [bp+S_J],dx
		add	dx,word ptr ss:[di+SIZE_ARG]
		call	swap
		jmp	inner
sorted:		mov	sp,bp
		pop	bp
		ret
sort		endp

		routine	_qsort
		push	bp
		mov	bp,sp
		push	si
		push	di
		mov	cx,word ptr [bp+COUNT_ARG]
		cmp	cx,1
		jbe	done
		cmp	word ptr [bp+SIZE_ARG],0
		je	done
		mov	si,word ptr [bp+BASE_ARG]
		mov	di,bp
		call	sort
done:		pop	di
		pop	si
		pop	bp
		ret
_qsort		endp
cseg		ends
		end
