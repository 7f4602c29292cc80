; A lone lead byte at the end of a string in a repeat-block body.
  IRPC c, ABC
  DB '&c&“
  ENDM