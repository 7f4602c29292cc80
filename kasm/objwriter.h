#pragma once
// The object writer: turns the results of the last pass into an OMF module.

namespace kasm {

// Checks the publics before writing (error 2129 for a public that is
// neither a label nor a constant); false when an error was reported.
bool checkPublicsForObject();

// Writes the object module to A->object.
void writeObjectModule();

}  // namespace kasm
