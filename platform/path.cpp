/*
 * Splits and edits DOS-style paths as text, without touching the file system. Everything rests on
 * forEachCharacter, which walks from the start because a byte's role in Shift-JIS depends on the
 * bytes before it. directoryPartLength finds where the name begins, and the extension functions
 * look only behind that point.
 */
#include "platform/path.h"

#include "platform/sjis.h"

namespace platform {

namespace {

// Calls visit(i, isSeparator) for each byte position that starts a character.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // In the pair 95 5C the second byte equals a backslash; skipping it keeps the character whole.
    if (isSjisLead(c) && i + 1 < text.size()) {
      visit(i, false, false);
      ++i;
      continue;
    }
    visit(i, c == '/' || c == '\\', c == ':');
  }
}

}  // namespace

bool isSeparatorAt(std::string_view text, size_t i) {
  bool result = false;
  forEachCharacter(text, [&](size_t at, bool sep, bool) {
    // A trail byte or a position past the end is never visited, so the result stays false.
    if (at == i) result = sep;
  });
  return result;
}

std::string toHostPath(std::string_view path) {
  std::string out(path);
  forEachCharacter(path, [&](size_t at, bool sep, bool) {
    if (sep) out[at] = '/';
  });
  return out;
}

size_t directoryPartLength(std::string_view path) {
  size_t len = 0;
  forEachCharacter(path, [&](size_t at, bool sep, bool colon) {
    // The last hit wins: "C:\x\a.obj" gives 5, and "a:b.obj" gives 2.
    if (sep || colon) len = at + 1;
  });
  return len;
}

std::string_view fileNamePart(std::string_view path) { return path.substr(directoryPartLength(path)); }

size_t extensionPosition(std::string_view path) {
  size_t start = directoryPartLength(path);
  size_t dot = std::string_view::npos;
  forEachCharacter(path.substr(start), [&](size_t at, bool, bool) {
    // Later dots overwrite earlier ones, so "foo.x.obj" has the extension ".obj". Dots in
    // directory names are not seen.
    if (path[start + at] == '.') dot = start + at;
  });
  // A leading dot ("..", ".profile") is part of the name, not an extension.
  if (dot == start) return std::string_view::npos;
  // The last dot of ".." is its second character, which the test above does not catch.
  if (dot != std::string_view::npos && path.substr(start) == "..") return std::string_view::npos;
  return dot;
}

bool hasExtension(std::string_view path) { return extensionPosition(path) != std::string_view::npos; }

std::string replaceExtension(std::string_view path, std::string_view ext) {
  size_t dot = extensionPosition(path);
  // With ".lst", both "a.c" and "a" become "a.lst".
  std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  out += ext;
  return out;
}

std::string defaultExtension(std::string_view path, std::string_view ext) {
  std::string out(path);
  if (!hasExtension(path)) out += ext;
  return out;
}

std::string withTrailingSeparator(std::string_view dir) {
  std::string out(dir);
  // An empty path means the current directory and stays empty; a slash would turn it into the
  // root.
  if (!dir.empty() && directoryPartLength(dir) != dir.size()) out += '/';
  return out;
}

}  // namespace platform
