/*
 * Supplies message, detail and driver texts from generated tables. Messages are found by number
 * through a hash table built on first use, with an unknown number falling back to a driver text.
 * Detail and driver texts are picked by enumerator value, so the order of the enumerators must
 * match that of the table rows.
 */
#include <cstdlib>
#include <vector>

#include "detailTextTable.h"
#include "driverTextTable.h"
#include "kcc/driver/diagnostics.h"
#include "kcc/driver/driver_texts.h"
#include "kcc/framework/text_table.h"
#include "messageTable.h"

namespace kcc {

namespace {

struct CatalogEntry {
  int number;
  const char* text;
  const CatalogEntry* next;
};

// Built on first use from the generated table: 100 buckets chosen by the
// number modulo 100, new entries at the head of their chain.
class CatalogTable {
 public:
  // The vector gets its full size at once and must not grow, as the chains hold pointers into it.
  CatalogTable() : entries_(texts::messageTable_count) {
    for (size_t i = 0; i < texts::messageTable_count; ++i) {
      CatalogEntry& e = entries_[i];
      e.number = std::atoi(texts::messageTable[i].f[0]);
      e.text = texts::messageTable[i].f[1];
      size_t b = static_cast<size_t>(e.number) % 100;
      // If a number occurs twice, the later row is found first.
      e.next = buckets_[b];
      buckets_[b] = &e;
    }
  }
  const char* find(int number) const {
    if (number < 0) return nullptr;
    for (const CatalogEntry* e = buckets_[static_cast<size_t>(number) % 100]; e; e = e->next) {
      // Different numbers can share a bucket, as 2340 and 5140 would share bucket 40, so the full
      // number is compared.
      if (e->number == number) return e->text;
    }
    return nullptr;
  }

 private:
  std::vector<CatalogEntry> entries_;
  const CatalogEntry* buckets_[100] = {};
};

const CatalogTable& catalog() {
  static const CatalogTable* table = new CatalogTable;
  return *table;
}

}  // namespace

const char* MessageCatalog::text(int number) {
  const char* t = catalog().find(number);
  return t ? t : driverText(DriverText::UnknownMessage);
}

bool MessageCatalog::contains(int number) { return catalog().find(number) != nullptr; }

// Column 1 holds the text and column 0 the key.
const char* detailText(Detail which) {
  return tableField(texts::detailTextTable, texts::detailTextTable_count, static_cast<size_t>(which), 1);
}

const char* detailKey(Detail which) {
  return tableField(texts::detailTextTable, texts::detailTextTable_count, static_cast<size_t>(which), 0);
}

const char* driverText(DriverText which) {
  return tableField(texts::driverTextTable, texts::driverTextTable_count, static_cast<size_t>(which), 1);
}

const char* driverTextKey(DriverText which) {
  return tableField(texts::driverTextTable, texts::driverTextTable_count, static_cast<size_t>(which), 0);
}

}  // namespace kcc
