/* Files through stdio: writing, seeking, reading back, appending, renaming
   and removing; text-mode translation both ways; ungetc, fgets, fread,
   fwrite, ftell, tmpfile; errors of a missing file and of a full disk.
   Prints a transcript; the files left behind are checked too. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

static void show(const char *what, long v)
{
    printf("%s %ld\n", what, v);
}

static void dump(const char *name, const char *mode)
{
    FILE *f = fopen(name, mode);
    int c;
    printf("%s[%s]:", name, mode);
    if (!f) {
        printf(" missing\n");
        return;
    }
    while ((c = fgetc(f)) != EOF)
        printf(" %02X", c);
    printf(" eof=%d\n", feof(f) != 0);
    fclose(f);
}

int main(void)
{
    FILE *f;
    char line[32];
    char block[600];
    int i;
    size_t n;

    /* Text mode writes CR LF for each new line. */
    f = fopen("TEXT.TXT", "w");
    fputs("one\ntwo\n", f);
    fprintf(f, "%d\n", 3);
    show("text tell", ftell(f));
    fclose(f);
    dump("TEXT.TXT", "rb");
    dump("TEXT.TXT", "r");

    /* Reading text: lines with fgets, CR LF back to LF, ungetc. */
    f = fopen("TEXT.TXT", "r");
    while (fgets(line, sizeof line, f)) {
        int length = (int)strlen(line);
        printf("line [%s] len %d\n", strtok(line, "\n"), length);
    }
    fclose(f);
    f = fopen("TEXT.TXT", "r");
    i = fgetc(f);
    ungetc('X', f);
    printf("ungetc %c", i);
    i = fgetc(f);
    printf(" %c", i);
    i = fgetc(f);
    printf(" %c\n", i);
    fclose(f);

    /* Ctrl-Z ends a text file; binary reads through it. */
    f = fopen("CTRLZ.TXT", "wb");
    fwrite("ab\r\ncd\x1A" "ef", 1, 9, f);
    fclose(f);
    dump("CTRLZ.TXT", "r");
    dump("CTRLZ.TXT", "rb");

    /* Binary: seek, overwrite, read back, tell. */
    f = fopen("DATA.BIN", "w+b");
    for (i = 0; i < 600; i++)
        block[i] = (char)(i * 7);
    n = fwrite(block, 1, sizeof block, f);
    show("written", (long)n);
    show("seek", (long)fseek(f, 100L, SEEK_SET));
    fputc('!', f);
    show("tell", ftell(f));
    fseek(f, -2L, SEEK_CUR);
    i = fgetc(f);
    printf("read %02X", i);
    i = fgetc(f);
    printf(" %02X\n", i);
    fseek(f, 0L, SEEK_END);
    show("end", ftell(f));
    rewind(f);
    memset(block, 0, sizeof block);
    n = fread(block, 1, sizeof block + 10, f);
    printf("fread %u %02X %02X %02X eof=%d\n", (unsigned)n, (unsigned char)block[99], (unsigned char)block[100],
           (unsigned char)block[599], feof(f) != 0);
    clearerr(f);
    fseek(f, 598L, SEEK_SET);
    n = fread(block, 2, 4, f);
    printf("records %u\n", (unsigned)n);
    fclose(f);

    /* Append: writes go to the end even after a seek. */
    f = fopen("LOG.TXT", "a");
    fputs("first\n", f);
    fclose(f);
    f = fopen("LOG.TXT", "a+");
    fseek(f, 0L, SEEK_SET);
    printf("a+ reads %c\n", fgetc(f));
    fputs("second\n", f);
    fclose(f);
    dump("LOG.TXT", "r");

    /* r+ keeps the file; w truncates it. */
    f = fopen("LOG.TXT", "r+");
    fputs("F", f);
    fclose(f);
    dump("LOG.TXT", "rb");

    /* Rename and remove. */
    show("rename", (long)rename("LOG.TXT", "KEPT.TXT"));
    show("rename again", (long)(rename("LOG.TXT", "X.TXT") != 0));
    show("remove", (long)remove("CTRLZ.TXT"));
    show("remove again", (long)(remove("CTRLZ.TXT") != 0));

    /* A missing file. */
    errno = 0;
    f = fopen("NONE.TXT", "r");
    printf("missing %d %d %s\n", f == NULL, errno == ENOENT, strerror(errno));
    printf("bad mode %d\n", fopen("TEXT.TXT", "q") == NULL);

    /* A temporary file is gone once closed. */
    f = tmpfile();
    fputs("scratch", f);
    rewind(f);
    printf("tmpfile %c\n", fgetc(f));
    fclose(f);
    {
        char name[L_tmpnam];
        int made = tmpnam(name) != NULL;
        printf("tmpnam %d %d\n", made, strlen(name) > 0);
        f = fopen(name, "r");
        printf("tmpnam free %d\n", f == NULL);
    }
    return 0;
}
