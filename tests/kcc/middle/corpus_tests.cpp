// A corpus of valid C in this dialect (tests/kcc/middle/corpus): every file
// compiles in every memory model without a message and with exit status 128.
#include <gtest/gtest.h>

#include "tests/kcc/middle/middle_support.h"
#include "tests/support/testsupport.h"

namespace {

struct CorpusCase {
  const char* file;
  const char* model;
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.file << " " << c.model; }

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, CompilesSilently) {
  const CorpusCase& c = GetParam();
  std::string source = testsupport::readFile(testsupport::sourceRoot() + "/tests/kcc/middle/corpus/" + c.file);
  // An empty text ends the case here, so it cannot pass as a silent compile.
  ASSERT_FALSE(source.empty()) << c.file;
  middle::Compiled r = middle::compile(source, {c.model});
  EXPECT_EQ(r.messages, "") << c.file << " " << c.model;
  EXPECT_EQ(r.exitCode, 128) << c.file << " " << c.model;
}

// Crosses 5 files with 4 model options into 20 cases. The list is written by hand, so a new corpus
// file is tested only once its name is added here.
std::vector<CorpusCase> allCases() {
  std::vector<CorpusCase> cases;
  for (const char* file : {"declarations.c", "expressions.c", "grammar.c", "programs.c", "scopes.c"})
    for (const char* model : {"-as", "-am", "-ac", "-al"}) cases.push_back({file, model});
  return cases;
}

// googletest accepts only letters, digits and underscores in these names: model + 1 drops the dash
// and the loop replaces the dot, so grammar.c with -as becomes grammar_c_as.
std::string caseName(const testing::TestParamInfo<CorpusCase>& info) {
  std::string name = std::string(info.param.file) + "_" + (info.param.model + 1);
  for (char& ch : name)
    if (ch == '.') ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Valid, Corpus, testing::ValuesIn(allCases()), caseName);

}  // namespace
