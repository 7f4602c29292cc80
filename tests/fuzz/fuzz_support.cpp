#include "tests/fuzz/fuzz_support.h"

#include <elf.h>
#include <link.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {

// The exit status of a child that tripped a sanitizer (no program of the
// toolchain uses it).
constexpr int kSanitizerExit = 86;
constexpr uintptr_t kPage = 4096;

int mainObjectBias(dl_phdr_info* info, size_t, void* out) {
  *static_cast<uintptr_t*>(out) = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

// The address range of the counter section, read from the program's own
// section headers (the linker's __start_ symbols cannot be used: naming them
// stops the counters from being registered).
bool counterSection(uintptr_t* begin, uintptr_t* end) {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  if (elf.size() < sizeof header) return false;
  std::memcpy(&header, elf.data(), sizeof header);
  auto section = [&](size_t i) {
    Elf64_Shdr s{};
    size_t at = header.e_shoff + i * sizeof s;
    if (at + sizeof s <= elf.size()) std::memcpy(&s, elf.data() + at, sizeof s);
    return s;
  };
  Elf64_Shdr names = section(header.e_shstrndx);
  uintptr_t bias = 0;
  dl_iterate_phdr(mainObjectBias, &bias);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr s = section(i);
    if (names.sh_offset + s.sh_name >= elf.size()) continue;
    if (std::strcmp(elf.data() + names.sh_offset + s.sh_name, "__sancov_cntrs") != 0) continue;
    *begin = bias + s.sh_addr;
    *end = (bias + s.sh_addr + s.sh_size + kPage - 1) & ~(kPage - 1);
    return true;
  }
  return false;
}

}  // namespace

void enterScratchDirectory(const char* prefix) {
  std::string dir = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
  if (!std::getenv("FUZZ_VERBOSE") && !std::freopen("/dev/null", "w", stdout)) std::abort();
}

__attribute__((no_sanitize("address"))) void shareCoverageWithChildren() {
  uintptr_t begin = 0, end = 0;
  if (!counterSection(&begin, &end) || begin % kPage != 0) {
    std::fprintf(stderr, "fuzz: the coverage counters are not page aligned (link with coverage_pages.ld)\n");
    std::abort();
  }
  size_t size = end - begin;
  void* shared = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  std::memcpy(shared, reinterpret_cast<void*>(begin), size);
  if (mremap(shared, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(begin)) == MAP_FAILED) {
    std::perror("fuzz: mremap");
    std::abort();
  }
}

void runInChild(const std::function<int()>& body, unsigned seconds) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    alarm(seconds);
    // The parent saves the input; the child only reports and ends.
    __sanitizer_set_death_callback([] { _exit(kSanitizerExit); });
    // Runs after the handlers the program registers and before libFuzzer's
    // own, which would take any exit inside the target for a fault.
    std::atexit([] { _exit(0); });
    std::exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "fuzz: the child died of signal %d\n", WTERMSIG(status));
    __builtin_trap();
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerExit) __builtin_trap();
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace fuzz
