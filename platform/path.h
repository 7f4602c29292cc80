#pragma once
// DOS-style path handling on Linux. Both '\' and '/' separate path components,
// except a '\' that is the trail byte of a Shift-JIS character.
#include <string>
#include <string_view>

namespace platform {

// True when text[i] is a path separator ('/' or a '\' that is not the trail
// byte of a Shift-JIS character). Scans from the start to know the byte kinds.
bool isSeparatorAt(std::string_view text, size_t i);

// Converts a DOS-style path to the host form: every separator becomes '/'.
std::string toHostPath(std::string_view path);

// Length of the directory part: up to and including the last separator or ':'.
size_t directoryPartLength(std::string_view path);

// The name after the directory part.
std::string_view fileNamePart(std::string_view path);

// Position of the '.' that starts the extension of the file name part, or npos.
size_t extensionPosition(std::string_view path);

// True when the file name part has an extension.
bool hasExtension(std::string_view path);

// The path with its extension (if any) replaced by ext (ext includes the '.').
std::string replaceExtension(std::string_view path, std::string_view ext);

// The path with ext appended when the file name part has no extension.
std::string defaultExtension(std::string_view path, std::string_view ext);

// Appends a '/' to a directory path that does not end in a separator or ':'.
std::string withTrailingSeparator(std::string_view dir);

}  // namespace platform
