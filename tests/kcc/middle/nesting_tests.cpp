// Deeply nested sources: up to the nesting limit they compile; past it, in
// every shape that builds a deep tree (nested parentheses, calls, blocks,
// else-if chains, declarators, initializer lists, long operator chains and
// declarator lists), kcc stops with a fatal message instead of running out
// of stack.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/kcc/middle/middle_support.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::string joined(const std::string& item, const std::string& separator, int n) {
  std::string r = item;
  for (int i = 1; i < n; ++i) r += separator + item;
  return r;
}

struct Shape {
  const char* name;
  // The source with about `levels` levels of nesting.
  std::function<std::string(int levels)> source;
};

const Shape kShapes[] = {
    {"parentheses", [](int n) { return "int f(void) { return " + repeat("(", n) + "1" + repeat(")", n) + "; }\n"; }},
    {"calls", [](int n) { return "int g(int);\nint f(void) { return " + repeat("g(", n) + "1" + repeat(")", n) + "; }\n"; }},
    {"blocks", [](int n) { return "void f(void) " + repeat("{", n) + repeat("}", n) + "\n"; }},
    {"else-if chain", [](int n) { return "int a;\nvoid f(void) { " + repeat("if (a) a = 2; else ", n) + "a = 3; }\n"; }},
    {"declarator", [](int n) { return "int " + repeat("(", n) + "x" + repeat(")", n) + ";\n"; }},
    {"initializer lists", [](int n) { return "int x[1] = " + repeat("{", n) + "1" + repeat("}", n) + ";\n"; }},
    {"operator chain", [](int n) { return "int a;\nint f(void) { return " + joined("a", " + ", n) + "; }\n"; }},
    {"unary operators", [](int n) { return "int a;\nint f(void) { return " + repeat("- ", n) + "a; }\n"; }},
    {"declarator list", [](int n) {
       std::string s = "int a0";
       for (int i = 1; i < n; ++i) s += ", a" + std::to_string(i);
       return s + ";\n";
     }},
};

TEST(Nesting, DeepButWithinTheLimitCompiles) {
  for (const Shape& shape : kShapes) {
    middle::Compiled r = middle::compile(shape.source(1900));
    EXPECT_EQ(r.exitCode, 128) << shape.name << "\n" << r.messages.substr(0, 500);
  }
}

TEST(Nesting, PastTheLimitIsFatal) {
  for (const Shape& shape : kShapes) {
    middle::Compiled r = middle::compile(shape.source(100000));
    EXPECT_EQ(r.exitCode, 2) << shape.name;
    EXPECT_NE(r.messages.find("エラー C.1160: 式または文の入れ子が 2000 段階を超えました\n"), std::string::npos)
        << shape.name << "\n" << r.messages.substr(0, 500);
  }
}

}  // namespace
