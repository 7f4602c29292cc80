#pragma once
// printf-style formatting with type-safe values. Message texts come from
// catalogues at run time, so the compiler cannot check them against the
// arguments; here every value carries its own type, a %s given a number or a
// %d given a text still formats sensibly, and nothing is ever truncated.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace kcc {

class ByteString;

// One formatting argument: an integer or a text.
class FormatArg {
 public:
  template <typename T, typename = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
  FormatArg(T v) : isText_(false) {  // NOLINT: implicit by design
    if constexpr (std::is_enum_v<T>) {
      number_ = static_cast<int64_t>(v);
    } else if constexpr (std::is_same_v<T, char>) {
      number_ = static_cast<unsigned char>(v);
    } else {
      number_ = static_cast<int64_t>(v);
    }
  }
  FormatArg(const char* s) : isText_(true), text_(s ? s : "") {}  // NOLINT
  FormatArg(std::string_view s) : isText_(true), text_(s) {}        // NOLINT
  FormatArg(const std::string& s) : isText_(true), text_(s) {}      // NOLINT
  FormatArg(const ByteString& s);                                   // NOLINT

  bool isText() const { return isText_; }
  int64_t number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  bool isText_;
  int64_t number_ = 0;
  std::string_view text_;
};

// Appends the text made from format and args to out. Supports the flags
// "-+ #0", a width and a precision (also "*"), the length modifiers h, l, ll,
// and the conversions d i u o x X c s p %. A conversion without a matching
// argument prints nothing; extra arguments are ignored.
void formatAppend(std::string& out, std::string_view format, std::initializer_list<FormatArg> args);
void formatAppend(std::string& out, std::string_view format, const FormatArg* args, size_t count);

template <typename... Args>
std::string formatText(std::string_view format, const Args&... args) {
  std::string out;
  formatAppend(out, format, {FormatArg(args)...});
  return out;
}

}  // namespace kcc
