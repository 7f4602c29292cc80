#pragma once
// The character set of the source being compiled. Shift-JIS by default: a
// lead byte takes the next byte with it, so that a trail byte that looks
// like a quote or a backslash never acts as one. With the option -utf8 the
// source is UTF-8: every byte stands alone, so bytes of 80h and above are
// opaque in literals and comments and a quote or backslash after them keeps
// its meaning.
namespace kcc {

void setUtf8Source(bool on);
bool utf8Source();

// True when c starts a two-byte character of the source.
bool isSourceLead(unsigned char c);

}  // namespace kcc
