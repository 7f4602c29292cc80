#include <cstdio>
int main() {
  std::fputs("Kestrel Macro Assembler 32bit Version 2.14G\n", stdout);
  return 0;
}
