#include <cstdio>
int main() {
  std::fputs("Kestrel Linker 32bit Version 2.13\n", stdout);
  return 0;
}
