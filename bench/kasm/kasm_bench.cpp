// Benchmark: generates a 300,000-line 16-bit source (20 code segments,
// procedures, forward and backward jumps, data) and the same program in
// NASM syntax, assembles each once with kasm and with "nasm -f obj", and
// prints the times, their ratio and kasm's peak memory.
//
// Usage: kasm_bench [path-to-kasm] [lines]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The same program in the two syntaxes, built side by side so that both assemblers get equal work.
struct Sources {
  std::string kasm, nasm;
};

// One procedure of about 25 lines in both syntaxes.
void procedure(Sources& s, int seg, int n) {
  // Each text adds 27 lines, the number generate() divides by; the NASM one ends in a blank line
  // where the other has endp. The jumps to f go forward and those to b backward. Each procedure
  // calls the one before it, and number 0 calls itself.
  char b[4096];
  std::snprintf(b, sizeof b,
                "p%d_%d proc near\n"
                "\tpush bp\n\tmov bp,sp\n\tpush si\n\tmov ax,word ptr [bp+4]\n\tadd ax,1234h\n"
                "\tcmp ax,10\n\tjl f%d_%d\n\tmov bx,word ptr v%d\n\tlea si,[bx+di+4]\n"
                "b%d_%d:\n\tinc cx\n\tdec dx\n\tmov word ptr [si],dx\n\tjnz b%d_%d\n"
                "\tshl ax,1\n\trcl dx,1\n\txor dx,dx\n\tor ax,ax\n\tje b%d_%d\n"
                "f%d_%d:\n\tcall p%d_%d\n\tmov sp,bp\n\tpop si\n\tpop bp\n\tret\n"
                "p%d_%d endp\n",
                seg, n, seg, n, n % 1000, seg, n, seg, n, seg, n, seg, n, seg, n == 0 ? 0 : n - 1, seg, n);
  s.kasm += b;
  std::snprintf(b, sizeof b,
                "p%d_%d:\n"
                "\tpush bp\n\tmov bp,sp\n\tpush si\n\tmov ax,word [bp+4]\n\tadd ax,1234h\n"
                "\tcmp ax,10\n\tjl f%d_%d\n\tmov bx,word [v%d]\n\tlea si,[bx+di+4]\n"
                "b%d_%d:\n\tinc cx\n\tdec dx\n\tmov word [si],dx\n\tjnz b%d_%d\n"
                "\tshl ax,1\n\trcl dx,1\n\txor dx,dx\n\tor ax,ax\n\tje b%d_%d\n"
                "f%d_%d:\n\tcall p%d_%d\n\tmov sp,bp\n\tpop si\n\tpop bp\n\tret\n"
                "\n",
                seg, n, seg, n, n % 1000, seg, n, seg, n, seg, n, seg, n, seg, n == 0 ? 0 : n - 1);
  s.nasm += b;
}

// Sizes the program from the wanted line count. With 300000, (300000 - 1000) / 20 / 27 gives 553
// procedures per segment and 299,684 lines for kasm. Below 1540 lines no procedure is made, only
// the data and empty segments.
Sources generate(long lines) {
  Sources s;
  s.kasm = "\t.8086\ndseg segment word public 'DATA'\n";
  s.nasm = "cpu 8086\nsegment dseg public class=DATA\n";
  // These are the words v0 to v999 that procedure() picks with n % 1000, so the two counts must
  // agree.
  for (int i = 0; i < 1000; ++i) {
    // The data lines read the same in both syntaxes.
    std::string n = std::to_string(i);
    std::string line = "v";
    line.append(n).append("\tdw\t").append(n).append("\n");
    s.kasm += line;
    s.nasm += line;
  }
  s.kasm += "dseg ends\n";
  const int segments = 20;
  long perSegment = (lines - 1000) / segments / 27;
  for (int seg = 0; seg < segments; ++seg) {
    s.kasm += "c" + std::to_string(seg) + " segment word public 'CODE'\nassume cs:c" + std::to_string(seg) +
              ",ds:dseg\n";
    s.nasm += "segment c" + std::to_string(seg) + " public class=CODE\n";
    for (long n = 0; n < perSegment; ++n) procedure(s, seg, static_cast<int>(n));
    s.kasm += "c" + std::to_string(seg) + " ends\n";
  }
  s.kasm += "end\n";
  return s;
}

// A module of many PUBLIC and EXTRN names (the declarations alone were
// once quadratic): publics defined as labels that take no bytes, externals
// declared only.
Sources manyNames(int count) {
  Sources s;
  s.kasm = "\t.8086\ncode segment word public 'CODE'\nassume cs:code\n";
  s.nasm = "cpu 8086\nsegment code public class=CODE\n";
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    s.kasm += "public p" + n + "\nextrn e" + n + ":near\n";
    s.nasm += "global p" + n + "\nextern e" + n + "\n";
  }
  // With no code between them, all the labels share offset 0, and the run measures name handling
  // rather than encoding.
  for (int i = 0; i < count; ++i) {
    std::string line = "p" + std::to_string(i) + ":\n";
    s.kasm += line;
    s.nasm += line;
  }
  s.kasm += "code ends\nend\n";
  return s;
}

struct Timing {
  double seconds = 0;
  long maxRssKb = 0;
  int status = -1;
};

// Runs one program in dir and waits for it. The time includes fork and exec; the peak memory comes
// from wait4, so it belongs to this child and not to earlier ones.
Timing timeRun(const std::vector<std::string>& argv, const std::string& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit, which does not flush the stdio buffers copied from the
    // parent; with exit, text still buffered there could be printed twice. Status 127 marks a
    // failed chdir or exec.
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    // Only standard output is discarded, so error messages still reach the user.
    dup2(devnull, 1);
    execvp(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  Timing t;
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.maxRssKb = ru.ru_maxrss;
  // A child ended by a signal has no exit code and is reported as -1.
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

size_t lineCount(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

// Exits with 0 when both assemblers accept the large program, 1 when either fails, and 2 when the
// temporary directory can't be made or removed. The results of the names run are printed but don't
// affect the exit code.
int main(int argc, char** argv) {
  std::string kasm = argc > 1 ? argv[1] : "kasm";
  // The program runs in the benchmark's directory: make a relative path absolute.
  if (kasm.find('/') != std::string::npos) {
    char resolved[4096];
    // If the path can't be resolved the name stays as given. A name without a slash is left for
    // execvp to find in PATH.
    if (realpath(kasm.c_str(), resolved)) kasm = resolved;
  }
  long lines = argc > 2 ? std::atol(argv[2]) : 300000;
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/kasm-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  std::string dir = tmpl;
  Sources s = generate(lines);
  // The temporary stream is closed at the end of the statement, so the file is complete before an
  // assembler starts.
  std::ofstream(dir + "/bench.asm") << s.kasm;
  std::ofstream(dir + "/bench_nasm.asm") << s.nasm;
  std::printf("source: %zu lines (kasm), %zu lines (nasm)\n", lineCount(s.kasm), lineCount(s.nasm));
  Timing k = timeRun({kasm, "bench.asm", "/s"}, dir);
  Timing n = timeRun({"nasm", "-f", "obj", "-o", "bench_nasm.obj", "bench_nasm.asm"}, dir);
  std::printf("kasm: %.3f s, exit %d, peak memory %.1f MB\n", k.seconds, k.status, k.maxRssKb / 1024.0);
  std::printf("nasm: %.3f s, exit %d, peak memory %.1f MB\n", n.seconds, n.status, n.maxRssKb / 1024.0);
  if (k.seconds > 0) std::printf("ratio nasm/kasm: %.2f (goal: at least 3)\n", n.seconds / k.seconds);
  Sources names = manyNames(100000);
  std::ofstream(dir + "/names.asm") << names.kasm;
  std::ofstream(dir + "/names_nasm.asm") << names.nasm;
  Timing kn = timeRun({kasm, "names.asm", "/s"}, dir);
  Timing nn = timeRun({"nasm", "-f", "obj", "-o", "names_nasm.obj", "names_nasm.asm"}, dir);
  std::printf("100000 publics and externals: kasm %.3f s (exit %d), nasm %.3f s (exit %d)\n", kn.seconds, kn.status,
              nn.seconds, nn.status);
  // Any value of KEEP, even an empty one, keeps the directory, and the exit code is then 0
  // whatever the assemblers returned.
  if (std::getenv("KEEP")) { std::printf("kept %s\n", dir.c_str()); return 0; }
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) return 2;
  return k.status == 0 && n.status == 0 ? 0 : 1;
}
