#pragma once
// ColumnWriter: a filter that tracks the output column (0 at the start of a
// line) so that text can be padded to a column with TABs.
#include <cstddef>

#include "kcc/framework/stream.h"

namespace kcc {

// The column after text written at `column`: a LF goes back to 0, a TAB to
// the next multiple of the tab width, a CR does not move, any other byte
// moves by one.
inline int advanceColumn(int column, int tabWidth, const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char c = data[i];
    if (c == '\n') column = 0;
    else if (c == '\t') column = (column / tabWidth + 1) * tabWidth;
    else if (c != '\r') ++column;
  }
  return column;
}

class ColumnWriter : public Stream {
 public:
  ColumnWriter(Stream& inner, int tabWidth) : inner_(inner), tabWidth_(tabWidth < 1 ? 1 : tabWidth) {}
  // Writes to the inner stream, then advances the column over the bytes after
  // the last LF: TAB to the next multiple of the tab width, CR not at all,
  // any other byte by one.
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  void flush() override { inner_.flush(); }
  bool isOpen() const override { return inner_.isOpen(); }
  void close() override { inner_.close(); }

  // Writes TABs while the column is below `column`; with atLeastOne, one TAB
  // even when none was needed. Returns the number of TABs written.
  int padToColumn(int column, bool atLeastOne);
  int column() const { return column_; }
  int tabWidth() const { return tabWidth_; }

 private:
  Stream& inner_;
  int tabWidth_;
  int column_ = 0;
};

}  // namespace kcc
