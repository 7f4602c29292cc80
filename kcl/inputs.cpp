/*
 * Sorts paths into kinds by their text and tests whether they exist. The directory part is cut off
 * before a dot is looked for, so in "v1.0/main" the dot is not taken for the start of an
 * extension.
 */
#include "kcl/inputs.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <utility>

namespace kcl {

namespace {

constexpr std::array<std::pair<std::string_view, InputKind>, 7> kExtensions = {{
    {"c", InputKind::C},
    {"i", InputKind::C},
    {"asm", InputKind::Assembly},
    {"s", InputKind::Assembly},
    {"obj", InputKind::Object},
    {"o", InputKind::Object},
    {"klb", InputKind::Library},
}};

std::string_view fileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have; hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<InputKind> inputKindOf(std::string_view path) {
  std::string_view name = fileName(path);
  size_t dot = name.find_last_of('.');
  // A name that merely starts with a dot, such as ".c", has no extension; stemOf() keeps such a
  // name whole.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view extension = name.substr(dot + 1);
  for (auto& [text, kind] : kExtensions) {
    if (equalsIgnoringCase(extension, text)) return kind;
  }
  return std::nullopt;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string stemOf(std::string_view path) {
  std::string_view name = fileName(path);
  size_t dot = name.find_last_of('.');
  // Just the last extension goes: "a.b.c" gives "a.b".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace kcl
