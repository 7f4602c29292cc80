; A lead byte of a double-byte character at the very end of a .IF condition.
code segment
.IF ax == œ