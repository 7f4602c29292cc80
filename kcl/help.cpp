/*
 * Holds the help and version texts and prints them to standard output, with 0 as the result that
 * runDriver passes on as the exit status.
 */
#include "kcl/help.h"

#include <cstdio>

namespace kcl {

namespace {

// A raw string: line breaks and quotes are printed as typed, and a closing parenthesis followed by
// a quote would end it. Nothing ties this text to the option table in options.cpp, so an option
// added, renamed or removed there has to be changed here by hand, and the same goes for the
// defaults named here. For example, "-O3 and -Os are -O2" holds because the three entries in that
// table set the same level.
constexpr const char* kHelp = R"(usage: kcl [option...] file...

Builds a DOS program from C sources (.c, .i), assembly sources (.asm, .s),
objects (.obj, .o) and libraries (.klb), in any mix, by running kcc, kasm and
kil. Without -o the program is named after the first file, with .exe (.com
for -mtiny), in the current directory.

Stages:
  -c                 compile and assemble only: FILE.obj per source
  -S                 compile only: FILE.asm per C source
  -E                 preprocess only, to standard output
  -o FILE            the name of the program (or of the one -c/-S/-E output)

Preprocessor:
  -I DIR             search DIR for included files (C, and INCLUDE in asm)
  -D NAME[=VALUE]    define a macro (VALUE 1 when not given)
  -U NAME            cancel an earlier -D NAME
  -nostdinc          do not search the runtime's headers

Code:
  -mtiny -msmall -mcompact -mmedium -mlarge
                     memory model (default small); tiny links small-model code
                     into a .COM program
  -m8086 -m186       processor (default 8086)
  -m8087 -memul      floating point on the coprocessor (default) or emulated
  -mos=dos -mos=none operating-system library: DOS (default) or none
  -O0 -O1 -O2        optimisation: none, the compiler's default set (default),
                     every ordinary optimisation (-O3 and -Os are -O2)
  -fno-stack-check   no stack overflow check in functions (on by default)
  -funsigned-char    plain char is unsigned (-fsigned-char: signed, default)
  -g                 debug information: line records, and PROGRAM.dbg

Warnings:
  -w                 no warnings
  -Wall              more warnings (-Wextra, -W: more still)
  -Werror            warnings make the run fail
  -Wno-NNNN          hide warning NNNN of kcc (5000-9999) or kasm (3000-4999)

Libraries:
  -l NAME            link NAME.klb, found in the -L directories
  -L DIR             search DIR for -l libraries
  -nostdlib          do not link the runtime (no start-up, no libraries)

Passing options to the tools:
  -Wc,OPT[,OPT...]   to kcc; -Wa,OPT[,...] to kasm; -Wl,OPT[,...] to kil
                     (kil runs in a private folder: file names in -Wl options
                     are made absolute; -Wl,/m writes PROGRAM.map)

Driver:
  -j [N]             run N tools at once (without N: one per processor)
  -v                 print every command before running it
  --charset=utf-8|sjis  the tools' messages in UTF-8 or Shift-JIS (default:
                     UTF-8 when the locale's character set is UTF-8)
  --runtime-root=DIR use the runtime in DIR instead of the one installed
  --help, --version

The exit status is 0 on success and 1 on any error.
)";

}  // namespace

// Goes to standard output, unlike errors and warnings, so the text can be piped into a pager.
// fputs adds no line feed, so the text has to end with its own.
int printHelp() {
  std::fputs(kHelp, stdout);
  return 0;
}

int printVersion() {
  // The version is part of this literal and has to be edited here.
  std::fputs("kcl 1.01 (Kestrel toolchain driver)\n", stdout);
  return 0;
}

}  // namespace kcl
