/* The value of a digit of bases up to 36 ('0'-'9', then 'a'-'z' or
   'A'-'Z'), or 99 for any other byte. */
#ifndef _DIGITS_H
#define _DIGITS_H

int __digit_value(int c);

#endif
