// kcc_tokens: runs kcc's start-up on its arguments, then reads the source in
// compile mode and prints every token the parser would receive, one per line:
// "T <kind> <id> <text>", the text with bytes outside printable ASCII as \xHH.
// Messages appear between the tokens as kcc prints them.
#include <cstdio>
#include <string>

#include "kcc/driver/compiler.h"
#include "kcc/driver/options.h"
#include "kcc/lex/preprocessor.h"

int main(int argc, char** argv) {
  kcc::startUp(argc, argv);
  kcc::Preprocessor pp;
  pp.open(kcc::options().sourceFile, kcc::Preprocessor::kCompile);
  kcc::Token t;
  do {
    pp.next(t);
    std::string line = "T " + std::to_string(t.kind) + " " + std::to_string(t.id) + " ";
    for (unsigned char c : t.text.view()) {
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        line += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        line += hex;
      }
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
  } while (t.kind != kcc::kEndOfFile);
  pp.close();
  return kcc::exitStatus();
}
