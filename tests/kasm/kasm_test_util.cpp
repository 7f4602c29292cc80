#include "tests/kasm/kasm_test_util.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdlib>

#include <sstream>

namespace kasmtest {

testsupport::RunResult runKasm(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                               const testsupport::RunOptions& extra) {
  testsupport::RunOptions o = extra;
  o.cwd = dir.path();
  return testsupport::run(testsupport::kasmPath(), args, o);
}

std::string assemble(const testsupport::TempDir& dir, const std::string& src, const std::vector<std::string>& options,
                     testsupport::RunResult* result) {
  dir.write("t.asm", src);
  std::vector<std::string> args{"t.asm", "/s"};
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunResult r = runKasm(dir, args);
  if (result) *result = r;
  if (!dir.exists("t.obj")) return std::string();
  std::string obj = dir.read("t.obj");
  std::remove(dir.file("t.obj").c_str());
  return obj;
}

std::vector<omf::Record> records(const std::string& object) {
  std::vector<std::string> errors;
  return omf::splitRecords(object, errors);
}

std::map<unsigned, std::string> segmentData(const std::string& object) {
  std::map<unsigned, std::string> out;
  for (const omf::Record& r : records(object)) {
    if (r.type < 0xA0 || r.type > 0xA3) continue;
    const std::vector<uint8_t>& b = r.body;
    size_t p = 0;
    unsigned seg = b[p++];
    if (seg & 0x80) seg = ((seg & 0x7F) << 8) | b[p++];
    bool wide = r.type & 1;
    uint32_t off = b[p] | (b[p + 1] << 8);
    p += 2;
    if (wide) {
      off |= static_cast<uint32_t>(b[p] | (b[p + 1] << 8)) << 16;
      p += 2;
    }
    std::string data;
    if (r.type >= 0xA2) omf::expandIterated(b.data() + p, b.size() - p, wide, data);
    else data.assign(b.begin() + static_cast<long>(p), b.end());
    std::string& s = out[seg];
    if (s.size() < off + data.size()) s.resize(off + data.size(), '\0');
    s.replace(off, data.size(), data);
  }
  return out;
}

std::string nasmPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t s = 0;
  while (s <= dirs.size()) {
    size_t e = dirs.find(':', s);
    if (e == std::string::npos) e = dirs.size();
    std::string candidate = dirs.substr(s, e - s) + "/nasm";
    if (e > s && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    s = e + 1;
  }
  return "/usr/bin/nasm";
}

std::string bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string out, tok;
  while (in >> tok) out.push_back(static_cast<char>(std::stoul(tok, nullptr, 16)));
  return out;
}

std::string utf8(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(s.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(s.data());
  size_t inLeft = s.size();
  char* o = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
      // Keep undecodable bytes as they are.
      *o++ = *in++;
      --inLeft;
      --outLeft;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace kasmtest
