#pragma once
// Storage for the many small objects that one compilation makes and drops
// in great numbers (syntax nodes, operands, intermediate-code records):
// free lists by size, carved from large chunks, with neither a header nor a
// lock (each thread has lists of its own). Released blocks go back to their
// list, never to the heap. A class takes its objects from here by deriving
// from PooledObject; its destructor must be virtual when objects are deleted
// through a base pointer, so that the size given back is the object's own.
// Under AddressSanitizer every block comes from the heap, so that its checks
// see each object.
#include <cstddef>

namespace kcc {

void* allocatePooled(size_t size);
void releasePooled(void* block, size_t size);

class PooledObject {
 public:
  static void* operator new(size_t size) { return allocatePooled(size); }
  static void operator delete(void* block, size_t size) { releasePooled(block, size); }
};

}  // namespace kcc
