// klib, the librarian: builds and edits .klb libraries for the linker.
#include <string>
#include <vector>

#include "klib/librarian.h"

int main(int argc, char** argv) { return klib::runLibrarian(std::vector<std::string>(argv + 1, argv + argc)); }
