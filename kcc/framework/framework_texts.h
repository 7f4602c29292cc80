#pragma once
// The Japanese texts of the framework layer (from framework_texts.txt).

namespace kcc {

enum class FrameworkText {
  Warning,
  Error,
  Fatal,
  SystemPrefix,
  ComPrefix,
  CannotOpenFile,
  HexDigitNeeded,
  BadEscape,
  Count
};

// The Shift-JIS text.
const char* frameworkText(FrameworkText which);
// The key of the table row (for the consistency test).
const char* frameworkTextKey(FrameworkText which);

}  // namespace kcc
