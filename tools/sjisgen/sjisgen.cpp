// sjisgen: converts a readable UTF-8 text table into C++ sources holding the
// same texts as Shift-JIS (CP932) bytes, so that no C++ source of the project
// ever contains raw Shift-JIS (whose trail bytes may be 0x5C, a backslash).
//
// Table syntax:
//   # comment            (a line whose first character is '#')
//   field<TAB>field...    a row; fields are separated by one or more TABs
//   "text"                a quoted field: keeps blanks, allows the escapes
//                         \n \r \t \\ \" \xHH; "" is the empty field
//   @block NAME           a row {NAME, text}: every following line up to
//   ...                   "@end" is taken literally, each ending in "\n"
//   @end
//
// Usage: sjisgen <table> <namespace> <name> <out.cpp> <out.h>
//
// With --unicode-map in place of the table it writes instead the Shift-JIS
// codes of the Unicode characters (U+0080 to U+FFFF) that CP932 holds: an
// array of {code point, code} pairs in code-point order, a code being a
// single byte or lead byte * 256 + trail byte.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "sjisgen: " << where << ": " << what << "\n";
  std::exit(1);
}

std::string toCp932(const std::string& utf8, const std::string& where) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail(where, "iconv has no CP932 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
    iconv_close(cd);
    fail(where, "text has no Shift-JIS form near byte " + std::to_string(utf8.size() - inLeft));
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes a quoted field (without its quotes). \xHH escapes are raw bytes and
// bypass the conversion, everything else is converted from UTF-8.
std::string decodeQuoted(const std::string& body, const std::string& where) {
  std::string out, pending;
  auto flush = [&] {
    out += toCp932(pending, where);
    pending.clear();
  };
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      pending += c;
      continue;
    }
    if (++i >= body.size()) fail(where, "backslash at end of field");
    switch (body[i]) {
      case 'n': pending += '\n'; break;
      case 'r': pending += '\r'; break;
      case 't': pending += '\t'; break;
      case '\\': pending += '\\'; break;
      case '"': pending += '"'; break;
      case 'x': {
        int hi = i + 1 < body.size() ? hexValue(body[i + 1]) : -1;
        int lo = i + 2 < body.size() ? hexValue(body[i + 2]) : -1;
        if (hi < 0 || lo < 0) fail(where, "\\x needs two hex digits");
        flush();
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: fail(where, std::string("unknown escape \\") + body[i]);
    }
  }
  flush();
  return out;
}

std::vector<std::string> splitRow(const std::string& line, const std::string& where) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == '\t') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      size_t j = i + 1;
      while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
      if (j >= line.size()) fail(where, "unterminated quoted field");
      fields.push_back(decodeQuoted(line.substr(i + 1, j - i - 1), where));
      i = j + 1;
      if (i < line.size() && line[i] != '\t') fail(where, "text after closing quote");
    } else {
      size_t j = line.find('\t', i);
      if (j == std::string::npos) j = line.size();
      fields.push_back(toCp932(line.substr(i, j - i), where));
      i = j;
    }
  }
  return fields;
}

std::string cLiteral(const std::string& bytes) {
  std::string s = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      s += buf;
    }
  }
  return s + "\"";
}

// Writes each text to its file through a temporary one.
void writeOutputs(const char* cppPath, const std::string& cpp, const char* headerPath, const std::string& header) {
  for (auto [path, text] : {std::pair{cppPath, cpp}, std::pair{headerPath, header}}) {
    std::string tmp = std::string(path) + ".tmp";
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    out.close();
    if (!out || std::rename(tmp.c_str(), path) != 0) fail(path, "cannot write");
  }
}

std::string utf8Of(unsigned cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// The CP932 code of a code point, or 0 when it has none. A mapping to an
// ASCII byte (U+00A5 to 0x5C and the like) is a lossy fallback, not a code.
unsigned cp932Code(iconv_t cd, unsigned cp) {
  std::string in = utf8Of(cp);
  char outBuffer[8];
  char* i = in.data();
  size_t inLeft = in.size();
  char* o = outBuffer;
  size_t outLeft = sizeof outBuffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &i, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  size_t n = sizeof outBuffer - outLeft;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(outBuffer[k]); };
  if (n == 1 && byte(0) >= 0x80) return byte(0);
  if (n == 2) return byte(0) * 256u + byte(1);
  return 0;
}

int writeUnicodeMap(const std::string& ns, const std::string& name, const char* cppPath, const char* headerPath) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("--unicode-map", "iconv has no CP932 converter");
  std::ostringstream c;
  c << "// Generated by sjisgen --unicode-map from the CP932 converter; do not edit.\n"
    << "#include \"" << name << ".h\"\n\nnamespace " << ns << " {\n\nconst std::uint16_t " << name << "[][2] = {\n";
  size_t count = 0;
  for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (unsigned code = cp932Code(cd, cp)) {
      c << "  {0x" << std::hex << cp << ", 0x" << code << std::dec << "},\n";
      ++count;
    }
  }
  iconv_close(cd);
  c << "};\nconst std::size_t " << name << "_count = " << count << ";\n\n}  // namespace " << ns << "\n";
  std::ostringstream h;
  h << "// Generated by sjisgen --unicode-map; do not edit.\n#pragma once\n#include <cstddef>\n#include <cstdint>\n\n"
    << "namespace " << ns << " {\n\n"
    << "// {code point, Shift-JIS code} in code-point order.\n"
    << "extern const std::uint16_t " << name << "[][2];\n"
    << "extern const std::size_t " << name << "_count;\n\n}  // namespace " << ns << "\n";
  writeOutputs(cppPath, c.str(), headerPath, h.str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: sjisgen <table>|--unicode-map <namespace> <name> <out.cpp> <out.h>\n";
    return 2;
  }
  const std::string table = argv[1], ns = argv[2], name = argv[3];
  if (table == "--unicode-map") return writeUnicodeMap(ns, name, argv[4], argv[5]);
  std::ifstream in(table, std::ios::binary);
  if (!in) fail(table, "cannot open");

  std::vector<std::vector<std::string>> rows;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = table + ":" + std::to_string(lineNo);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@block ", 0) == 0) {
      std::string blockName = line.substr(7), text;
      bool closed = false;
      while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "@end") {
          closed = true;
          break;
        }
        text += line + "\n";
      }
      if (!closed) fail(where, "@block without @end");
      rows.push_back({blockName, toCp932(text, where)});
      continue;
    }
    rows.push_back(splitRow(line, where));
  }

  size_t maxFields = 1;
  for (auto& r : rows) maxFields = std::max(maxFields, r.size());

  std::ostringstream h;
  h << "// Generated by sjisgen from " << table << "; do not edit.\n"
    << "#pragma once\n#include <cstddef>\n\nnamespace " << ns << " {\n\n"
    << "inline constexpr std::size_t " << name << "_fields = " << maxFields << ";\n"
    << "struct " << name << "_row {\n  unsigned n;\n  const char* f[" << maxFields << "];\n};\n"
    << "extern const " << name << "_row " << name << "[];\n"
    << "extern const std::size_t " << name << "_count;\n\n}  // namespace " << ns << "\n";

  std::ostringstream c;
  c << "// Generated by sjisgen from " << table << "; do not edit.\n"
    << "#include \"" << name << ".h\"\n\nnamespace " << ns << " {\n\n"
    << "const " << name << "_row " << name << "[] = {\n";
  for (auto& r : rows) {
    c << "  {" << r.size() << ", {";
    for (size_t i = 0; i < maxFields; ++i) {
      if (i) c << ", ";
      c << cLiteral(i < r.size() ? r[i] : std::string());
    }
    c << "}},\n";
  }
  if (rows.empty()) c << "  {0, {}},\n";
  c << "};\nconst std::size_t " << name << "_count = " << rows.size() << ";\n\n}  // namespace " << ns
    << "\n";

  writeOutputs(argv[4], c.str(), argv[5], h.str());
  return 0;
}
