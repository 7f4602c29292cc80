#pragma once
// What types, symbols, the parser and the intermediate-code generator use of
// the driver: the option record, the reporting routine with its detail
// texts, and the current source position.
#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"

namespace kcc {

// Appends one of the catalogue's detail texts for the next report.
template <typename... Args>
void addDetailText(Detail which, const Args&... values) {
  addDetail(detailText(which), values...);
}

}  // namespace kcc
