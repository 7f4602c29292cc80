; COM: counts the passes of a four-instruction loop during one timer tick
; (stopping at 65535) and exits with the count's high byte, so the exit code
; tells how many cycles a millisecond DOSBox runs.
org 100h
  mov ax, 40h
  mov es, ax
  mov bx, [es:6Ch]
edge:
  cmp bx, [es:6Ch]
  je edge
  mov bx, [es:6Ch]
  xor cx, cx
count:
  inc cx
  jz full
  cmp bx, [es:6Ch]
  je count
  jmp short done
full:
  dec cx
done:
  mov al, ch
  mov ah, 4Ch
  int 21h
