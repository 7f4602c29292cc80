// Benchmark of the linker: generates a large link (2,000 modules that call
// each other, a library of 500 members, a map file) and prints kil's time,
// the time to merely read all inputs and write an output of the same size,
// and their ratio (goal: at most 3).
//
//   kil_bench [<kil> <klib>]     (default: the binaries of this build)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Module and member numbers in references wrap at these counts, so every name that is called has a
// definition.
constexpr int kModules = 2000;
constexpr int kMembers = 500;

// Builds one object record: type, 16-bit length, body, checksum. The length counts the checksum
// byte too, and the checksum makes all bytes add up to 0 modulo 256: type 8Ah with a body of one
// zero byte gives 8A 02 00 00 74.
std::string rec(int type, const std::string& body) {
  std::string r(1, static_cast<char>(type));
  size_t n = body.size() + 1;
  r += static_cast<char>(n & 0xFF);
  r += static_cast<char>(n >> 8);
  r += body;
  unsigned sum = 0;
  for (char c : r) sum += static_cast<unsigned char>(c);
  return r + static_cast<char>(-static_cast<int>(sum) & 0xFF);
}

// The length goes into one byte, so a name can have at most 255 characters. An empty name is a
// single zero byte.
std::string name(const std::string& s) { return static_cast<char>(s.size()) + s; }
std::string w(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Indexes below 80h take one byte. Larger ones take two, high part first with the top bit set:
// 123h becomes 81 23. The form ends at 7FFFh.
std::string idx(unsigned i) {
  return i < 0x80 ? std::string(1, static_cast<char>(i))
                  : std::string{static_cast<char>(0x80 | (i >> 8)), static_cast<char>(i & 0xFF)};
}

// A module: <id>_TEXT with 240 bytes of code holding far calls to the
// externals, _DATA (in DGROUP) with a word per external; publics fn<id> and
// var<id>.
std::string makeModule(const std::string& id, const std::vector<std::string>& externs, bool start) {
  std::string m = rec(0x80, name(id + ".asm"));
  // Later records refer to these names by position, counted from 1: the empty name is 1, the code
  // segment's name 2, DGROUP 6 and STACK 7. A change of order changes the indexes below.
  m += rec(0x96, name("") + name(id + "_TEXT") + name("CODE") + name("_DATA") + name("DATA") + name("DGROUP") +
                     name("STACK"));
  // Segments are numbered in the order of these records: code is 1, data is 2, and the stack is 3
  // in the start module.
  m += rec(0x98, std::string(1, '\x48') + w(240) + idx(2) + idx(3) + idx(1));
  m += rec(0x98, std::string(1, '\x48') + w(16) + idx(4) + idx(5) + idx(1));
  if (start) m += rec(0x98, std::string(1, '\x74') + w(1024) + idx(7) + idx(7) + idx(1));
  m += rec(0x9A, idx(6) + "\xFF" + idx(2));
  std::string ext;
  // Externals are numbered from 1 in this order, and the fixups below use those numbers. The zero
  // byte after each name is its type index.
  for (auto& e : externs) ext += name(e) + '\0';
  m += rec(0x8C, ext);
  m += rec(0x90, idx(0) + idx(1) + name("fn" + id) + w(0) + idx(0));
  m += rec(0x90, idx(1) + idx(2) + name("var" + id) + w(0) + idx(0));
  std::string code(240, '\x90');
  std::string fix;
  for (size_t i = 0; i < externs.size(); ++i) {
    // A far call takes five bytes, the opcode and a four-byte pointer. For i = 2 the opcode is at
    // 10 and its fixup at 11. The 240 bytes hold at most 48 calls.
    size_t at = i * 5;
    code[at] = '\x9A';  // call far ext
    // The low bits of the first byte and the second byte together hold the offset. The external
    // serves as both frame and target, hence the same index twice.
    fix += std::string{static_cast<char>(0xCC | (at + 1) >> 8), static_cast<char>((at + 1) & 0xFF), '\x26'} + idx(1 + i) + idx(1 + i);
  }
  m += rec(0xA0, idx(1) + w(0) + code);
  // A fixup record applies to the data record before it, so it must follow the code directly.
  m += rec(0x9C, fix);
  std::string data(16, '\0');
  std::string dfix;
  // Eight words fill the 16 data bytes. They refer to external 3, so callers with more than two
  // externals must put a variable third; library members have one external and get no data fixups.
  for (size_t i = 0; i < 8 && externs.size() > 2; ++i) {  // offsets of var<n> in DGROUP
    dfix += std::string{static_cast<char>(0xC4 | (i * 2) >> 8), static_cast<char>((i * 2) & 0xFF), '\x16', '\x01'} +
            idx(3);
  }
  m += rec(0xA0, idx(2) + w(0) + data);
  if (!dfix.empty()) m += rec(0x9C, dfix);
  // The length is given because the text contains a zero byte, which would otherwise end it. The
  // start address is offset 0 of segment 1.
  if (start) return m + rec(0x8A, std::string("\xC1\x00\x01\x01", 4) + w(0));
  return m + rec(0x8A, std::string(1, '\0'));
}

void writeFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// execv does not search PATH and runs after chdir, so args[0] must be a path that is valid from
// dir. Returns -1 when the program was ended by a signal.
int runIn(const std::string& dir, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  // The two paths count only as a pair; a single argument is ignored.
  std::string kil = argc > 2 ? argv[1] : KIL_BIN;
  std::string klib = argc > 2 ? argv[2] : KLIB_BIN;
  char pattern[] = "/tmp/kil-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string dir = pattern;

  std::vector<std::string> inputs;
  std::string response;
  for (int i = 0; i < kModules; ++i) {
    // Module 0 refers to fn1, fn3, var11 and fnL0. The two function numbers can meet: module 333
    // names fn334 twice, since 333 * 7 + 3 = 2334 wraps to 334.
    std::vector<std::string> ext = {"fn" + std::to_string((i + 1) % kModules), "fn" + std::to_string((i * 7 + 3) % kModules),
                                    "var" + std::to_string((i + 11) % kModules), "fnL" + std::to_string(i % kMembers)};
    std::string file = "m" + std::to_string(i) + ".obj";
    writeFile(dir + "/" + file, makeModule(std::to_string(i), ext, i == 0));
    inputs.push_back(dir + "/" + file);
    response += file + "\n";
  }
  std::vector<std::string> klibArgs = {klib, "lib.klb", "/nologo"};
  for (int j = 0; j < kMembers; ++j) {
    std::string file = "l" + std::to_string(j) + ".obj";
    // The members call each other in a ring, so the first one that is pulled in brings in all the
    // others.
    writeFile(dir + "/" + file, makeModule("L" + std::to_string(j), {"fnL" + std::to_string((j + 1) % kMembers)}, false));
    klibArgs.push_back(file);
  }
  writeFile(dir + "/link.rsp", response + "/llib.klb\n/m\n/nologo\n");
  // The library is built before the clock starts and is not part of the link time.
  if (runIn(dir, klibArgs) != 0) {
    std::fprintf(stderr, "klib failed\n");
    return 1;
  }
  inputs.push_back(dir + "/lib.klb");
  inputs.push_back(dir + "/link.rsp");

  // The fastest of three rounds counts, as it is the one least disturbed by other load.
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = runIn(dir, {kil, "@link.rsp"});
    double t = seconds(std::chrono::steady_clock::now() - t0);
    if (rc != 0) {
      std::fprintf(stderr, "kil failed with exit code %d in %s\n", rc, dir.c_str());
      return 1;
    }
    if (t < best) best = t;
  }
  // These sizes are read outside the timed part; the baseline then writes the same number of
  // bytes.
  size_t outputBytes = readFile(dir + "/m0.exe").size() + readFile(dir + "/m0.map").size();

  double baseline = 1e9;
  size_t inputBytes = 0;
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    // Reset per round, so the printed figure is the size of one reading and not of three.
    inputBytes = 0;
    std::vector<char> buf(65536);
    for (const std::string& in : inputs) {
      FILE* f = std::fopen(in.c_str(), "rb");
      // A file that cannot be opened ends the loop before n is read and adds nothing.
      for (size_t n; f && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) inputBytes += n;
      if (f) std::fclose(f);
    }
    FILE* out = std::fopen((dir + "/copy.out").c_str(), "wb");
    std::vector<char> zeros(outputBytes, '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), out);
    std::fclose(out);
    double t = seconds(std::chrono::steady_clock::now() - t0);
    if (t < baseline) baseline = t;
  }
  std::printf("kil link: %d modules, a library of %d members, map file\n", kModules, kMembers);
  std::printf("  inputs %zu bytes, outputs %zu bytes\n", inputBytes, outputBytes);
  std::printf("  kil                      %.3f s\n", best);
  std::printf("  read inputs, write output %.3f s\n", baseline);
  std::printf("  ratio                    %.1f (goal: at most 3)\n", best / baseline);
  if (std::getenv("KIL_BENCH_KEEP")) return 0;
  std::string cleanup = "rm -rf '" + dir + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
