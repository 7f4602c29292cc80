#pragma once
// Symbols in the order they were first added, each at most once, with
// membership known in constant time (PUBLIC and EXTRN lists of 100,000
// names stay linear).
#include <unordered_set>
#include <vector>

namespace kasm {

struct Symbol;

class SymbolList {
 public:
  // Adds s at the end; false (and nothing changes) when it is there.
  bool add(Symbol* s) {
    if (!members_.insert(s).second) return false;
    order_.push_back(s);
    return true;
  }
  bool contains(const Symbol* s) const { return members_.count(const_cast<Symbol*>(s)) != 0; }
  // Takes s out, keeping the order of the others (a search of the list).
  void remove(Symbol* s) {
    if (members_.erase(s) == 0) return;
    for (auto it = order_.begin(); it != order_.end(); ++it)
      if (*it == s) {
        order_.erase(it);
        return;
      }
  }
  void clear() {
    order_.clear();
    members_.clear();
  }
  bool empty() const { return order_.empty(); }
  size_t size() const { return order_.size(); }
  std::vector<Symbol*>::const_iterator begin() const { return order_.begin(); }
  std::vector<Symbol*>::const_iterator end() const { return order_.end(); }

 private:
  std::vector<Symbol*> order_;
  std::unordered_set<Symbol*> members_;
};

}  // namespace kasm
