#pragma once
// The writers that turn the temporary image into the output file: the EXE
// writer, the image writer (COM and binary image) and the Intel HEX writer.
namespace kil {

void writeExe();
void writeMemoryImage();
void writeHex();

}  // namespace kil
