#include "kcc/framework/interned_names.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "kcc/framework/allocator.h"
#include "kcc/framework/string_hash.h"

namespace kcc {

namespace {

struct Entry {
  Entry* next;
  uint32_t hash;
  size_t length;
  char text[1];
};

// Starts with 100 buckets; the table doubles when the chains grow long, so that
// lookups stay fast in large programs. Chains hold the newest entry first.
struct NameTable {
  std::mutex lock;
  std::vector<Entry*> buckets = std::vector<Entry*>(100, nullptr);
  size_t count = 0;

  void rehash() {
    std::vector<Entry*> fresh(buckets.size() * 2, nullptr);
    // Walk each chain oldest first, so that the newest entries stay in front.
    for (Entry* head : buckets) {
      std::vector<Entry*> chain;
      for (Entry* e = head; e; e = e->next) chain.push_back(e);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Entry* e = *it;
        size_t b = e->hash % fresh.size();
        e->next = fresh[b];
        fresh[b] = e;
      }
    }
    buckets.swap(fresh);
  }
};

NameTable& table() {
  static NameTable* t = new NameTable;  // lives to the end of the process
  return *t;
}

}  // namespace

const char* intern(std::string_view text) {
  NameTable& t = table();
  uint32_t h = stringHash(text);
  std::lock_guard<std::mutex> guard(t.lock);
  for (Entry* e = t.buckets[h % t.buckets.size()]; e; e = e->next) {
    if (e->hash == h && e->length == text.size() && std::memcmp(e->text, text.data(), text.size()) == 0) {
      return e->text;
    }
  }
  if (t.count >= t.buckets.size() * 4) t.rehash();
  Entry* e = static_cast<Entry*>(allocate(sizeof(Entry) + text.size()));
  e->hash = h;
  e->length = text.size();
  if (!text.empty()) std::memcpy(e->text, text.data(), text.size());
  e->text[text.size()] = '\0';
  size_t b = h % t.buckets.size();
  e->next = t.buckets[b];
  t.buckets[b] = e;
  ++t.count;
  return e->text;
}

size_t internedNameCount() {
  NameTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.count;
}

}  // namespace kcc
