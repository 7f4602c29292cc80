// The operator table of the intermediate code: every operator id with its
// text, its attribute, its operand-swapped counterpart (0 when the operator
// is not commutative) and, for comparisons, its negated counterpart.
#include "kcc/icode/icode.h"

namespace kcc::optable {

namespace {

struct Row {
  uint16_t id;
  uint16_t attribute;
  uint16_t swapped;
  uint16_t negated;
  const char* text;
};

constexpr Row kRows[] = {
    {36, 0, 0, 0, "="},      {22, 0, 0, 0, "&"},      {24, 0, 0, 0, "minus"},  {25, 0, 0, 0, "not"},
    {1, 1, 1, 0, "+"},       {2, 1, 0, 0, "-"},       {3, 6, 3, 0, "*"},       {4, 6, 0, 0, "/"},
    {5, 0, 0, 0, "%"},       {6, 1, 6, 0, "&"},       {7, 0, 7, 0, "|"},       {8, 0, 8, 0, "^"},
    {9, 1, 0, 0, "<<"},      {10, 1, 0, 0, ">>"},     {43, 0, 0, 0, "push"},   {44, 0, 0, 0, "return"},
    {11, 0, 11, 12, "=="},   {12, 0, 12, 11, "!="},   {13, 0, 15, 16, "<"},    {14, 0, 16, 15, "<="},
    {15, 0, 13, 14, ">"},    {16, 0, 14, 13, ">="},   {17, 0, 0, 0, "."},      {18, 0, 0, 0, "->"},
    {48, 0, 0, 0, ","},
};

const Row* find(uint16_t id) {
  id &= op::IdMask;
  for (const Row& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

const char* text(uint16_t id) {
  const Row* row = find(id);
  return row ? row->text : "?";
}

uint16_t swapped(uint16_t id) {
  const Row* row = find(id);
  return row ? row->swapped : 0;
}

uint16_t negated(uint16_t id) {
  const Row* row = find(id);
  return row ? row->negated : 0;
}

uint16_t attribute(uint16_t id) {
  const Row* row = find(id);
  return row ? row->attribute : 0;
}

bool hasRow(uint16_t id) { return find(id) != nullptr; }

}  // namespace kcc::optable
