/* The text hello.c prints, a literal macro that needs no storage. */
#define GREETING "Hello, DOS world!"
