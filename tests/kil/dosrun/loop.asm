; COM: never ends.
org 100h
here: jmp here
