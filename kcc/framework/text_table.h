#pragma once
// Looking up a field of a row of a generated Shift-JIS text table
// (kestrel_sjis_table), with the empty text for a row that is not there.
#include <cstddef>

namespace kcc {

template <typename Row>
const char* tableField(const Row* rows, size_t count, size_t row, size_t field) {
  return row < count ? rows[row].f[field] : "";
}

}  // namespace kcc
