#pragma once
// Where the programs print their messages, and in which character set.
//
//   KESTREL_MESSAGES=stderr  messages (diagnostics, banners, progress) go to
//                            standard error; unset or "stdout": standard
//                            output, the documented channel. Output the
//                            user asked for (help, a listing on the
//                            console, the keyword list) stays on standard
//                            output.
//   KESTREL_CHARSET=utf-8    the programs' text, held as Shift-JIS (CP932),
//                            is printed as UTF-8, and so are the text files
//                            made for people (kasm's listing and error file,
//                            kil's map); unset or "sjis": unchanged.
//
// Both are read once, at the first use.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The stream for messages: stdout or stderr.
std::FILE* messageStream();

// True when KESTREL_CHARSET asks for UTF-8.
bool utf8Output();

// Writes Shift-JIS text to stream (stdout or stderr) in the output
// character set. A lead byte at the end of one write is held until the next,
// so text written a byte at a time converts as well.
void writeText(std::FILE* stream, std::string_view text);
inline void writeMessage(std::string_view text) { writeText(messageStream(), text); }

// Whole Shift-JIS text in the output character set (for files).
std::string toOutputCharset(std::string_view text);

// Shift-JIS to UTF-8: every two-byte character and single-byte katakana is
// converted; a byte that is no valid Shift-JIS stays as it is, and so does a
// three- or four-byte UTF-8 sequence (source text from a UTF-8 source).
std::string sjisToUtf8(std::string_view text);

}  // namespace platform
