// Expansion of macros: argument collection, the expansion text, built-in
// macros.
#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/framework/source_charset.h"
#include "kcc/lex/char_classes.h"
#include "kcc/lex/input_source.h"
#include "kcc/lex/macro.h"
#include "kcc/lex/paste_check.h"
#include "kcc/lex/preprocessor.h"
#include "platform/clock.h"
#include "platform/sjis.h"

namespace kcc {

namespace {

enum : int { kSubArgumentCount = 501, kSubArgumentsEnd, kSubEmptyArgument };

constexpr int kMaxArgumentExpansion = 200;

// The bytes of whitespace in an argument's text (line ends in it became
// blanks).
bool isBlankByte(unsigned char c) { return (charClass(c) & (kClassSpace | kClassLineFeed)) != 0; }

void trim(std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlankByte(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && isBlankByte(static_cast<unsigned char>(s[e - 1]))) --e;
  s = s.substr(b, e - b);
}

// The argument as a string literal: inside its string and character
// literals a backslash (but not the trail byte of a Shift-JIS character) or
// a double quote gets a backslash in front, as does every double quote; a
// run of blanks between tokens becomes one blank. The no-expand marks of an
// expansion text are left out (outside literals).
std::string stringize(std::string_view text) {
  std::string out = "\"";
  char quote = 0;  // inside a string or character literal
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isSourceLead(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (quote == 0 && c == static_cast<unsigned char>(kNoExpandMark)) continue;
    if (quote == 0 && isBlankByte(c)) {
      if (out.back() != ' ') out += ' ';
      continue;
    }
    if (quote != 0 && c == '\\' && i + 1 < text.size()) {
      out += "\\\\";
      unsigned char e = static_cast<unsigned char>(text[++i]);
      if (e == '\\' || e == '"') out += '\\';
      out += static_cast<char>(e);
      continue;
    }
    if (c == '"' || c == '\'') {
      if (quote == 0) quote = static_cast<char>(c);
      else if (quote == static_cast<char>(c)) quote = 0;
    }
    // A backslash outside literals stays as it is (a \n written there is an
    // escape of the new literal), unless it would escape the closing quote.
    bool lastByte = i + 1 == text.size();
    if (c == '"' || (c == '\\' && (quote != 0 || lastByte))) out += '\\';
    out += static_cast<char>(c);
  }
  out += '"';
  return out;
}

// A file name as a string literal for __FILE__.
std::string quoteFileName(std::string_view name) {
  std::string out = "\"";
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (isSourceLead(c) && i + 1 < name.size()) {
      out += name[i];
      out += name[++i];
      continue;
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += formatText("\\%03o", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Removes the no-expand mark in front of the word that ends text, if any.
void unmarkLastWord(std::string& text) {
  size_t i = text.size();
  while (i > 0) {
    unsigned char c = static_cast<unsigned char>(text[i - 1]);
    if (c < 0x80 && !isPlainIdentifierByte(c)) break;
    --i;
  }
  if (i > 0 && i < text.size() && text[i - 1] == kNoExpandMark) text.erase(i - 1, 1);
}

}  // namespace

void Preprocessor::builtinToken(const Macro& macro, Token& token) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  switch (macro.builtin) {
    case BuiltinMacro::Line: token.set(kNumber, formatText("%d", sourcePosition().line)); break;
    case BuiltinMacro::File: token.set(kString, quoteFileName(sourcePosition().file)); break;
    case BuiltinMacro::Date: {
      platform::LocalTime t = platform::localTimeNow();
      token.set(kString, formatText("\"%s %2d %4d\"", kMonths[(t.month + 11) % 12], t.day, t.year));
      break;
    }
    case BuiltinMacro::Time: {
      platform::LocalTime t = platform::localTimeNow();
      token.set(kString, formatText("\"%02d:%02d:%02d\"", t.hour, t.minute, t.second));
      break;
    }
    case BuiltinMacro::ErrorNumber: token.set(kNumber, formatText("%d", diagnostics().errorCount)); break;
    case BuiltinMacro::WarningNumber: token.set(kNumber, formatText("%d", diagnostics().warningCount)); break;
    case BuiltinMacro::Version: token.set(kString, "\"1.01\""); break;
    default: token.set(kEmpty, ""); break;
  }
}

bool Preprocessor::expandMacro(const Macro& macro, const Scope& scope) {
  std::vector<MacroArgument> args;
  if (macro.functionLike) {
    // A function-like macro's name without an argument list is no
    // invocation: the name stays as it is.
    if (!findArgumentList(scope)) return false;
    if (!collectArguments(macro, scope, args)) return false;
  }
  std::string text = expansionText(macro, args, scope);
  if (!text.empty()) pushText(std::move(text), &macro);
  return true;
}

bool Preprocessor::findArgumentList(const Scope& scope) {
  // The next token (whitespace, comments and line ends skipped) must be '('.
  // Otherwise what was read is given back. (Inside a macro argument the
  // '(' may still follow after its end: the name is then invoked when the
  // expansion is read again.)
  std::vector<Token> skipped;
  Token t;
  while (true) {
    rawToken(t, scope.boundary);
    if (t.kind == kWhitespace || t.kind == kComment || (t.kind == kLineEnd && !scope.directiveLine)) {
      skipped.push_back(t);
      continue;
    }
    break;
  }
  if (isPunctuator(t, kIdLeftParen)) {
    // Output mode owes the output the line ends passed over.
    if (mode_ != kCompile && !scope.argumentExpansion) {
      for (const Token& k : skipped) {
        if (k.kind & (kLineEnd | kComment)) countLineFeeds(k.text.view(), skippedLines_);
      }
    }
    return true;
  }
  InputSource& top = *sources_.back();
  top.pending.push_back(std::move(t));
  for (auto it = skipped.rbegin(); it != skipped.rend(); ++it) top.pending.push_back(std::move(*it));
  return false;
}

bool Preprocessor::collectArguments(const Macro& macro, const Scope& scope, std::vector<MacroArgument>& args) {
  // The arguments as raw text up to the closing parenthesis.
  args.emplace_back();
  int depth = 1;
  bool markNext = false;
  bool outputLines = mode_ != kCompile && !scope.argumentExpansion;
  Token t;
  while (true) {
    rawToken(t, scope.boundary);
    if (t.kind == kEndOfFile || (t.kind == kLineEnd && scope.directiveLine)) {
      // The list does not end before the file, the argument or the directive
      // line does: the name is no invocation, and what the list read is
      // dropped (reading it again could only repeat the same error, at a cost
      // that can grow without bound).
      reportToken(2000, kSubArgumentsEnd, t);
      sources_.back()->pending.push_back(std::move(t));
      return false;
    }
    // A name whose macro is being expanded stays unexpandable for good, also
    // once the expansion it came from has ended; so does a name that came
    // with a mark.
    if (isNoExpandMark(t) && !sources_.back()->isFile()) {
      markNext = true;
      continue;
    }
    bool blocked = markNext && t.kind == kIdentifier;
    markNext = false;
    if (t.kind == kIdentifier) {
      const Macro* m = macroTable().find(t.text.view());
      if (m) args.back().namesMacro = true;
      if (m && isExpanding(m)) blocked = true;
    }
    if (t.kind == kLineEnd) {
      // A line end inside the list separates tokens like a blank.
      args.back().text += ' ';
      if (outputLines) skippedLines_ += '\n';
      continue;
    }
    if (t.kind == kComment) {
      // A comment separates tokens like a blank; its line ends are owed to
      // the output.
      if (outputLines) countLineFeeds(t.text.view(), skippedLines_);
      args.back().text += ' ';
      continue;
    }
    if (t.kind == kPunctuator) {
      if (t.id == kIdLeftParen) {
        ++depth;
      } else if (t.id == kIdRightParen) {
        if (--depth == 0) break;
      } else if (t.id == kIdComma && depth == 1 && !(macro.variadic && args.size() >= macro.paramCount)) {
        // (In the variable argument a comma is part of the text.)
        args.emplace_back();
        continue;
      }
    }
    if (blocked) args.back().text += kNoExpandMark;
    if (t.kind == kWideString) args.back().text += 'L';
    args.back().text.append(t.text.view());
  }
  for (MacroArgument& a : args) trim(a.text);
  if (macro.paramCount == 0 && args.size() == 1 && args[0].text.empty()) args.clear();
  // The variable argument may be left out altogether.
  if (macro.variadic && args.size() + 1 == macro.paramCount) args.emplace_back();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].text.empty() && !(macro.variadic && i + 1 == macro.paramCount)) {
      reportLaterFeature(5300, kSubEmptyArgument);
      break;
    }
  }
  if (args.size() != macro.paramCount) {
    addDetail(detailText(Detail::MacroArgumentCount), macro.paramCount, args.size());
    report(2490, kSubArgumentCount, macro.name);
  }
  return true;
}

std::string Preprocessor::expansionText(const Macro& macro, std::vector<MacroArgument>& args, const Scope& scope) {
  // The concatenation of the pieces. Arguments are macro-expanded on their
  // own first (except next to "##" and for "#"); a blank is put between a
  // substituted argument and its neighbour where they would otherwise run
  // together.
  std::string text;
  bool previousWasArgument = false;
  for (const MacroPiece& p : macro.replacement) {
    std::string_view piece;
    std::string made;
    bool isArgument = false;
    switch (p.kind) {
      case MacroPiece::Kind::Text: piece = p.text; break;
      case MacroPiece::Kind::Parameter: {
        isArgument = true;
        size_t i = static_cast<size_t>(p.parameter);
        if (i >= args.size()) break;
        // Arguments nested deeper than kMaxArgumentExpansion are left to the
        // rescan, which reads them without recursion.
        if (p.rawArgument || !args[i].namesMacro || argumentExpansionDepth_ >= kMaxArgumentExpansion) {
          piece = args[i].text;
        } else {
          if (!args[i].haveExpanded) {
            args[i].expanded = expandArgumentText(args[i].text, scope);
            args[i].haveExpanded = true;
          }
          piece = args[i].expanded;
        }
        break;
      }
      case MacroPiece::Kind::Stringize: {
        // A reference beyond the arguments given contributes nothing.
        size_t i = static_cast<size_t>(p.parameter);
        if (i >= args.size()) break;
        made = stringize(args[i].text);
        piece = made;
        break;
      }
    }
    if (p.dropsCommaWhenEmpty && piece.empty() && !text.empty() && text.back() == ',') text.pop_back();
    // Joined by "##": the result is a new token, free to be expanded.
    if (p.joinedBefore) {
      if (!piece.empty() && piece.front() == kNoExpandMark) piece.remove_prefix(1);
      unmarkLastWord(text);
    }
    if (!p.joinedBefore && (isArgument || previousWasArgument) && !text.empty() && !piece.empty() &&
        wouldPasteBytes(static_cast<unsigned char>(text.back()), static_cast<unsigned char>(piece.front()))) {
      text += ' ';
    }
    text.append(piece);
    previousWasArgument = isArgument;
  }
  return text;
}

std::string Preprocessor::expandArgumentText(const std::string& text, const Scope& scope) {
  ++argumentExpansionDepth_;
  pushText(text, nullptr);
  const InputSource* boundary = sources_.back().get();
  Scope inner;
  inner.passMask = kWhitespace;
  inner.boundary = boundary;
  inner.directiveLine = scope.directiveLine;
  inner.directives = false;
  inner.argumentExpansion = true;
  std::string out;
  uint32_t lastKind = 0;
  unsigned char lastByte = 0;
  bool lastIsL = false;
  Token t;
  while (true) {
    produce(t, inner);
    if (t.kind == kEndOfFile) break;
    if (t.kind == kWhitespace) {
      out.append(t.text.view());
      lastKind = 0;
      continue;
    }
    if (lastKind != 0 && wouldPasteTokens(lastKind, lastByte, lastIsL, t)) out += ' ';
    if ((t.kind & (kIdentifier | kKeyword)) && lastBlocked_) out += kNoExpandMark;
    std::string s = sourceText(t);
    out += s;
    lastKind = t.kind;
    lastByte = s.empty() ? 0 : static_cast<unsigned char>(s.back());
    lastIsL = s == "L";
  }
  // The argument's source is at its end; everything above it is gone.
  while (!sources_.empty() && sources_.back().get() != boundary) sources_.pop_back();
  if (!sources_.empty()) sources_.pop_back();
  --argumentExpansionDepth_;
  return out;
}

}  // namespace kcc
