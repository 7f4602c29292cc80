#pragma once
// Texts of the tokenizer and the preprocessor (from lex_texts.txt).

namespace kcc {

enum class LexText {
  DisplayEof,       // "(EOF)"
  DisplayLineEnd,   // "(改行文字)"
  IncludeLineEnd,   // "(改行記号)": a line end inside an #include name
  IncludeEof,       // "EOF": the end of the file inside an #include name
  ExpectedInteger,  // "整数" (#line)
  ExpectedString,   // "文字列" (#line)
  Count
};

const char* lexText(LexText which);
const char* lexTextKey(LexText which);

}  // namespace kcc
