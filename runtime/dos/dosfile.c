/* _dos_ handle calls: open, create, close, read, write, commit. */
#include "doscall.h"

/* A call with DS:DX = name. */
static unsigned with_name(union REGS *r, const char *name)
{
    /* The name's segment goes into ES too, so that both segment fields are defined when the call
       loads them. */
    struct SREGS s;
    __dos_address(name, &s.ds, &r->x.dx);
    s.es = s.ds;
    return __dos_call(r, &s);
}

/* CX holds the attributes for the two create calls and is 0 for open. The handle is stored only on
   success. */
static unsigned handle_call(unsigned ax, const char *name, unsigned cx, int *handle)
{
    union REGS r;
    unsigned e;
    r.x.ax = ax;
    r.x.cx = cx;
    e = with_name(&r, name);
    if (!e)
        *handle = (int)r.x.ax;
    return e;
}

/* Only the low byte of mode reaches AL, so stray high bits cannot alter the function number in AH. */
unsigned _dos_open(const char *name, unsigned mode, int *handle)
{
    return handle_call(0x3D00 | (mode & 0xFF), name, 0, handle);
}

/* Function 3Ch empties a file that already exists; _dos_creatnew fails on one instead. */
unsigned _dos_creat(const char *name, unsigned attributes, int *handle)
{
    return handle_call(0x3C00, name, attributes, handle);
}

unsigned _dos_creatnew(const char *name, unsigned attributes, int *handle)
{
    return handle_call(0x5B00, name, attributes, handle);
}

unsigned _dos_close(int handle)
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    r.x.ax = 0x3E00;
    r.x.bx = (unsigned)handle;
    return __dos_call(&r, &s);
}

/* Makes DOS write the file's buffered data and directory entry to disk while the handle stays
   open. */
unsigned _dos_commit(int handle)
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    r.x.ax = 0x6800;
    r.x.bx = (unsigned)handle;
    return __dos_call(&r, &s);
}

/* Shared by read and write. A count moved that is smaller than asked is not an error: a read meets
   the end of the file, a write a full disk, so callers must compare done with count. After an
   error done is 0. */
static unsigned transfer(unsigned ax, int handle, const void far *buffer, unsigned count, unsigned *done)
{
    union REGS r;
    struct SREGS s;
    unsigned e;
    /* Both segments come from the far buffer, so no segread is needed and the buffer may lie
       outside the program's data segment. */
    s.ds = __segment_of(buffer);
    s.es = s.ds;
    r.x.ax = ax;
    r.x.bx = (unsigned)handle;
    r.x.cx = count;
    r.x.dx = __offset_of(buffer);
    e = __dos_call(&r, &s);
    *done = e ? 0 : r.x.ax;
    return e;
}

unsigned _dos_read(int handle, void far *buffer, unsigned count, unsigned *done)
{
    return transfer(0x3F00, handle, buffer, count, done);
}

unsigned _dos_write(int handle, const void far *buffer, unsigned count, unsigned *done)
{
    return transfer(0x4000, handle, buffer, count, done);
}
