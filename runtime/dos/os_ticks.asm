; long __os_ticks(void): timer ticks since midnight from the BIOS, with a
; day's worth (1573040) added for every midnight passed while running.
		include	model.inc
		segments

bseg		segment
days		dw	?
bseg		ends

cseg		segment
		routine	___os_ticks
		xor	ah,ah
		int	1Ah			; CX:DX ticks, AL midnight flag
		or	al,al
		jz	same_day
		inc	word ptr [days]
same_day:	mov	ax,dx
		mov	dx,cx
		mov	cx,word ptr [days]
		jcxz	done
add_day:	add	ax,00B0h		; 1573040 = 18:00B0h
		adc	dx,0018h
		loop	add_day
done:		ret
___os_ticks	endp
cseg		ends
		end
