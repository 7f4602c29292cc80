/* The DOS interface: registers and interrupts, far pointers, _dos_ file,
   search, memory, vector and clock calls, the console and the BIOS. Prints
   a transcript. */
#include <bios.h>
#include <conio.h>
#include <dos.h>
#include <stdio.h>
#include <string.h>

/* Calls DOS and BIOS services in turn and prints what they return, reducing facts such as the DOS
   version and date to comparisons. Order matters: NEW.DAT must exist before the reopening, the
   refused second creation, the attribute query and the search. The static buffer holds first the
   file's contents, later the string copied back from the DOS block. */
static char buffer[64];

int main(void)
{
    union REGS r;
    struct SREGS s;
    int handle;
    unsigned done, segment, attributes;
    struct find_t found;
    struct dosdate_t date;
    char far *p;
    void (far *vector)();

    /* Unbuffered, so that printf and the console calls keep their order. */
    setbuf(stdout, NULL);
    r.x.ax = 0x3000;
    intdos(&r, &r);
    printf("version %d cflag %d\n", r.h.al >= 2, r.x.cflag);
    r.h.ah = 0x19;
    int86(0x21, &r, &r);
    printf("drive %c\n", 'A' + r.h.al);
    segread(&s);
    printf("segments ds=ss %d\n", s.ds == s.ss);

    p = (char far *)MK_FP(0x40, 0x10);
    printf("far %04X:%04X equipment %d\n", FP_SEG(p), FP_OFF(p), *(unsigned far *)p == _bios_equiplist());
    printf("memory %u\n", _bios_memsize());

    printf("creat %u\n", _dos_creat("NEW.DAT", _A_NORMAL, &handle));
    printf("write %u", _dos_write(handle, "hello, dos", 10, &done));
    printf(" %u\n", done);
    printf("close %u\n", _dos_close(handle));
    printf("open %u\n", _dos_open("NEW.DAT", O_RDONLY, &handle));
    printf("read %u", _dos_read(handle, (char far *)buffer, sizeof buffer, &done));
    /* The ten bytes read carry no terminator, so the precision limits the output to the count in
       done. */
    printf(" %u [%.*s]\n", done, (int)done, buffer);
    _dos_close(handle);
    printf("open missing %u\n", _dos_open("NONE.DAT", O_RDONLY, &handle));
    printf("creatnew existing %u\n", _dos_creatnew("NEW.DAT", _A_NORMAL, &handle));
    printf("attributes %u", _dos_getfileattr("NEW.DAT", &attributes));
    printf(" %u\n", attributes & _A_SUBDIR);

    if (_dos_findfirst("*.DAT", _A_NORMAL, &found) == 0) {
        do
            printf("found %s %ld\n", found.name, found.size);
        while (_dos_findnext(&found) == 0);
    }

    /* The size counts paragraphs of 16 bytes, so 16 asks for 256; the block starts at offset 0 of
       the returned segment. */
    printf("allocmem %u", _dos_allocmem(16, &segment));
    p = (char far *)MK_FP(segment, 0);
    _fstrcpy(p, "in a block");
    _fstrcpy((char far *)buffer, p);
    printf(" [%s] free %u\n", buffer, _dos_freemem(segment));

    vector = _dos_getvect(0x60);
    _dos_setvect(0x60, (void (far *)())MK_FP(0x1234, 0x5678));
    printf("vector %d\n", _dos_getvect(0x60) == (void (far *)())MK_FP(0x1234, 0x5678));
    /* Put the saved vector back: 1234:5678 was stored only to be compared and must not outlive the
       program. */
    _dos_setvect(0x60, vector);

    _dos_getdate(&date);
    printf("date %d\n", date.year >= 1980 && date.month >= 1 && date.month <= 12);

    cputs("console ");
    putch('!');
    cprintf(" %d%s", 42, "\r\n");
    printf("key %c", getch());
    /* The pushed-back key makes kbhit report input and is what the next getch returns; getche then
       takes a fresh key. */
    ungetch('u');
    printf(" %d", kbhit());
    printf(" %c", getch());
    printf(" %c\n", getche());
    return 0;
}
