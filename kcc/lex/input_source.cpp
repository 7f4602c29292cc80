/*
 * Ties each source to its text stream and keeps the include depth in step with the lifetime of
 * file sources.
 */
#include "kcc/lex/input_source.h"

namespace kcc {

namespace {
constexpr size_t kFileBufferSize = 64 * 1024;
}

int& includeDepth() {
  static int depth = 0;
  return depth;
}

FileSource::FileSource(std::string_view path)
    : InputSource(stream_), stream_(file_, BufferedTextStream::Direction::Read, kFileBufferSize), path_(path),
      displayName_(path) {
  file_.open(path, "r");
  // Counted even when the open failed, because the destructor lowers the depth unconditionally.
  ++includeDepth();
}

FileSource::~FileSource() { --includeDepth(); }

TextSource::TextSource(std::string text, const Macro* macro)
    : InputSource(stream_), text_(std::move(text)), stream_(text_.data(), text_.size()), macro_(macro) {}

}  // namespace kcc
