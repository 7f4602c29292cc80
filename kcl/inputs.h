#pragma once
// The files the driver is given, by kind. The kind follows from the
// extension, compared without regard to case (DOS file names are often
// upper case).
#include <optional>
#include <string>
#include <string_view>

namespace kcl {

enum class InputKind {
  C,            // .c, .i: compiled by kcc
  Assembly,     // .asm, .s: assembled by kasm
  Object,       // .obj, .o: linked
  Library,      // .klb: searched by the linker
  LibraryName,  // -l NAME: a .klb found along the -L directories
};

struct Input {
  InputKind kind;
  std::string path;  // as given (for LibraryName: the NAME)
};

// The kind of a file named on the command line; nullopt for an extension the
// driver does not know.
std::optional<InputKind> inputKindOf(std::string_view path);

// True when something of that name exists (a file, a folder, a device).
bool pathExists(const std::string& path);

// The file name without directory and extension ("src/Main.c" -> "Main").
std::string stemOf(std::string_view path);

}  // namespace kcl
