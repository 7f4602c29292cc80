#pragma once
// Pass two: the modules are read again in link order; their data go into the
// temporary image file, fixups are applied, relocations and the entry point
// are collected, unresolved externals are reported, and line numbers and
// labels go to the map and the debug information file.
namespace kil {

void passTwo();

}  // namespace kil
