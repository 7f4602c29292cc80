/*
 * Feeds the assembler: it turns a stack of input levels into logical lines and each line into
 * handler calls. runPass pulls lines through nextLine, which strips block comments and joins
 * continuations; assembleStatement then finds the word that governs the line, runKeyword checks
 * that it may stand there, and dispatch calls the handler. Text pushed as a new input level is
 * read before the rest of the level below it. Everything works on the shared state A, whose lexer
 * holds the current line. Symbols carry the pass that last defined them, which tells a duplicate
 * from the same definition met again in a later pass.
 */
#include "kasm/statement.h"

#include <algorithm>
#include <cstdio>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/high_level.h"
#include "kasm/listing.h"
#include "kasm/macros.h"
#include "kasm/simplified_segments.h"
#include "kasm_texts.h"
#include "platform/file.h"
#include "platform/path.h"
#include "rtl/console.h"
#include "rtl/format.h"
#include "rtl/names.h"

namespace kasm {

namespace {

std::string lineBuf;
// Holds the value of the last predefined symbol. textLookup returns a pointer to this one buffer,
// so a result must be used before the next predefined name is looked up.
std::string predefinedText;
// The last name the text substitution looked up: the operand lookup that
// usually follows for the same token reuses it.
std::string_view lastLookupName;
// Null is a valid cached answer: the name was looked up and not found. lookupOperandName then
// creates the symbol without a second search.
Symbol* lastLookupSymbol = nullptr;
// The line the name belongs to: a view into an earlier line's text must not
// match a token that happens to sit at the same address later.
uint64_t lastLookupLine = 0;
// Whether the current line holds a ';' (then ";-" comment forms are looked for).
bool lineHasSemicolon = true;

// The arguments of @SizeStr and @CatStr: "(" strings separated by ","
// ")". Returns false when the text does not have that form.
bool stringArguments(std::string_view rest, std::vector<std::string>& args, size_t& used) {
  // p runs over rest from its start, so used counts the leading blanks and both parentheses:
  // ('ab',<c>) gives the arguments ab and c, and used is 10.
  size_t p = 0;
  skipBlanks(rest, p);
  if (p >= rest.size() || rest[p] != '(') return false;
  ++p;
  for (;;) {
    skipBlanks(rest, p);
    if (p >= rest.size()) return false;
    char q = rest[p];
    std::string arg;
    // A string ends at the first closing character; there is no escape and no nesting. 'it''s' is
    // refused, because after 'it' neither a comma nor a closing parenthesis follows.
    if (q == '\'' || q == '"' || q == '<') {
      char close = q == '<' ? '>' : q;
      size_t e = p + 1;
      while (e < rest.size() && rest[e] != close) ++e;
      if (e >= rest.size()) return false;
      arg = std::string(rest.substr(p + 1, e - p - 1));
      p = e + 1;
    } else {
      return false;
    }
    args.push_back(arg);
    skipBlanks(rest, p);
    if (p < rest.size() && rest[p] == ',') {
      ++p;
      continue;
    }
    if (p < rest.size() && rest[p] == ')') {
      used = p + 1;
      return true;
    }
    return false;
  }
}

// Text substitution for the tokenizer: text equates and predefined symbols.
const std::string* textLookup(std::string_view name, std::string_view rest, size_t& extra) {
  if (name.empty()) return nullptr;
  if (name[0] == '@' && name.size() > 1) {
    // Predefined names are compared in upper case on a copy, while the symbol table below is
    // searched with the name as written. They are tested first, so a user symbol with such a name
    // is not reached from here.
    std::string up(name);
    rtl::upperCaseName(up.data(), up.size());
    auto num = [&](long v) -> const std::string* {
      predefinedText = std::to_string(v);
      return &predefinedText;
    };
    if (up == "@CURSEG") {
      if (!A->curSeg) {
        report(32040);
        return nullptr;
      }
      predefinedText = A->curSeg->name;
      return &predefinedText;
    }
    if (up == "@FILENAME") {
      predefinedText = "'" + A->baseName + "'";
      return &predefinedText;
    }
    if (up == "@DATE" || up == "@TIME") {
      const rtl::StartStamp& stamp = rtl::startStamp();
      predefinedText = "'" + (up == "@DATE" ? stamp.date : stamp.time) + "'";
      return &predefinedText;
    }
    if (up == "@WORDSIZE" || up == "@USESIZE") return num(A->wordSize32 ? 4 : 2);
    if (up == "@USESTACKSIZE") return num(A->stack32 ? 4 : 2);
    if (up == "@CPU") return num(static_cast<long>(A->cpuValue));
    if (up == "@KASMVERSION") return num(21471);
    if (up == "@LINE") return num(A->curLine());
    if (up == "@CODESIZE") return num(modelCodeSize());
    if (up == "@DATASIZE") return num(modelDataSize());
    if (up == "@SIZESTR" || up == "@CATSTR") {
      std::vector<std::string> args;
      size_t used = 0;
      if (!stringArguments(rest, args, used) || (up == "@SIZESTR" && args.size() != 1)) {
        report(32173, name);
        return nullptr;
      }
      // Set on success alone: the number of characters of rest that the argument list took up,
      // which belong to the replaced text along with the name.
      extra = used;
      if (up == "@SIZESTR") return num(static_cast<long>(args[0].size()));
      std::string joined;
      for (const std::string& a : args) joined += a;
      // The limit applies to the joined characters without the quotes that are added afterwards,
      // so the longest result is 257 characters.
      if (joined.size() > 255) {
        report(32004, "@CatStr(...)");
        joined.resize(255);
      }
      predefinedText = "'" + joined + "'";
      return &predefinedText;
    }
  }
  Symbol* s = A->symbols.find(name);
  // A miss is stored as well as a hit. The line serial is kept with it because the name is a view,
  // and its address alone does not identify a token once the line changes.
  lastLookupName = name;
  lastLookupSymbol = s;
  lastLookupLine = A->lex.lineSerial();
  if (s && s->kind == SymKind::Text) {
    s->referenced = true;
    return &s->text;
  }
  return nullptr;
}

// Removes "/* ... */" comments (nested) from a physical line, keeping track
// of an open comment across lines.
void stripBlockComments(std::string& line) {
  // Works on one physical line; the nesting depth lives in A, so a comment left open goes on in
  // the next line read. Quotes are tracked per line and do not carry over.
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (A->commentDepth > 0) {
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
        ++A->commentDepth;
        ++i;
      } else if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        --A->commentDepth;
        ++i;
        out.push_back(' ');
      }
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      out.push_back(c);
      continue;
    }
    // Both bytes of a double-byte character are copied together, so the second one is never
    // examined as a quote, a semicolon or a comment mark.
    if (charClass(static_cast<unsigned char>(c)) == kLead && i + 1 < line.size()) {
      out.push_back(c);
      out.push_back(line[++i]);
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == ';') {
      out.append(line, i, std::string::npos);
      break;
    }
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      ++A->commentDepth;
      ++i;
      continue;
    }
    out.push_back(c);
  }
  // Without marks and outside a comment the copy equals the line, so the line is left alone. A
  // line wholly inside an open comment has depth above 0 and is replaced by the empty copy.
  if (line.find("/*") == std::string::npos && line.find("*/") == std::string::npos && A->commentDepth == 0) return;
  line.swap(out);
}

// Reads one physical line from the top input level; false at its end.
bool readPhysical(InputLevel& in, std::string& out) {
  out.clear();
  if (in.kind != InputLevel::File) {
    // Generated text, or a macro or repeat body (a repeat block starts its
    // next iteration at the end of the body).
    while (in.pos >= in.text.size())
      if (!in.expansion || !nextIteration(in)) return false;
    size_t e = in.text.find('\n', in.pos);
    // A last line need not end in a newline. For "a\nb" the position goes 0, 2, 4; 4 is past the
    // size of 3, and the test above therefore uses >= and not ==.
    if (e == std::string::npos) e = in.text.size();
    out.assign(in.text, in.pos, e - in.pos);
    in.pos = e + 1;
    // Parameters are replaced in the copy of the line, so the stored body stays as written and can
    // be read again for the next iteration.
    if (in.expansion) substituteParameters(*in.expansion, out);
    return true;
  }
  if (!in.file->readLine(out)) return false;
  // The callers raise in.line after a successful read, so the number of the line just read is
  // still one ahead of it here.
  listFileLine(in.line + 1);
  return true;
}

// What one scan of a line found: the characters that call for the slower
// paths (block comments, ";-" comments, continuation lines).
struct LineMarks {
  bool slash = false;      // a '/' (a "/*" comment may start)
  bool semicolon = false;  // a ';' (";-" comment forms)
  // With these characters the last byte proves nothing: a byte equal to '\\' may be the second
  // half of a double-byte character, and a comma may stand inside a string.
  bool complex = false;    // quotes or double-byte characters
  char last = 0;           // the last non-blank character
};

// A line of blanks leaves last at 0, which matches neither continuation character, so an empty
// line never continues through the quick test.
LineMarks markLine(const std::string& line) {
  LineMarks m;
  for (char ch : line) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '/': m.slash = true; break;
      case ';': m.semicolon = true; break;
      case '"': case '\'': m.complex = true; break;
      default:
        if (c >= 0x80) m.complex = true;
        break;
    }
    if (charClass(c) != kBlank) m.last = ch;
  }
  return m;
}

// Whether the line continues on the next one, using the marks for the common
// lines without quotes or comments.
bool continues(std::string& line, const LineMarks& m) {
  // A plain line is settled by its last character. A final backslash still goes to the full check,
  // as does each line with a slash, a semicolon, a quote or a byte of 0x80 and above.
  if (!m.slash && !m.semicolon && !m.complex) {
    if (m.last == ',') return true;
    if (m.last != '\\') return false;
  }
  return continuesOnNextLine(line);
}

// Next logical line of the input stack; false at the end of the main source.
bool nextLine(std::string& out) {
  for (;;) {
    if (A->inputs.empty()) return false;
    InputLevel& in = A->inputs.back();
    if (!readPhysical(in, out)) {
      if (A->inputs.size() > 1) {
        // A comment must end inside the macro or generated text that opened it. For an include
        // file nothing is reported here: the depth stays, and the comment goes on in the including
        // file.
        if (A->commentDepth > 0 && in.kind != InputLevel::File) report(1025);
        if (in.file) in.file->close();
        // Must run before pop_back, since in refers to the level that is about to be removed.
        // After the pop, in is dead and the loop fetches the new top.
        if (in.expansion) expansionEnded(in);
        else if (in.kind == InputLevel::File) listEndOfInclude();
        A->inputs.pop_back();
        continue;
      }
      if (A->commentDepth > 0) report(1025);
      // At the end of the main source this closes the CSEG segment that runPass opened and
      // supplies END. closingPushed makes it happen once: the main level is still on the stack and
      // reports its end again after the generated text has been read.
      if (A->opt.simplified && !A->closingPushed && !A->endSeen) {
        A->closingPushed = true;
        pushGeneratedText("mov ax, 4C00h\nint 21h\nCSEG ENDS\nEND\n", true);
        continue;
      }
      return false;
    }
    ++in.line;
    ++A->linesThisPass;
    LineMarks m = markLine(out);
    if (A->commentDepth > 0 || m.slash) {
      stripBlockComments(out);
      m = markLine(out);
    }
    while (continues(out, m)) {
      std::string more;
      // A continuation does not cross input levels: when this level has no further line, the part
      // collected so far is the whole logical line.
      if (!readPhysical(in, more)) break;
      ++in.line;
      if (A->commentDepth > 0 || more.find('/') != std::string::npos) stripBlockComments(more);
      // The blank keeps the last word of one physical line from running into the first word of the
      // next.
      out.push_back(' ');
      out += more;
      m = markLine(out);
    }
    lineHasSemicolon = m.semicolon;
    return true;
  }
}

// The ";-" comment forms of the compiler's output.
bool specialComment(std::string& line) {
  // Returns true when the line is used up and false when it is still to be assembled. In the false
  // case with 'C' the line has been replaced by the text behind the mark: \";-C mov ax,1\" becomes
  // \" mov ax,1\".
  size_t i = 0;
  skipBlanks(line, i);
  if (i + 2 >= line.size() || line[i] != ';' || line[i + 1] != '-') return false;
  char k = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i + 2])));
  std::string rest = line.substr(i + 3);
  switch (k) {
    case 'C':
      if (A->opt.codeComments) {
        line = rest;
        return false;
      }
      return true;
    case 'N': {
      int n = 0;
      size_t p = 0;
      bool any = false;
      while (p < rest.size() && std::isdigit(static_cast<unsigned char>(rest[p]))) {
        n = n * 10 + (rest[p++] - '0');
        any = true;
      }
      // Without digits the former line number stays in force. hllLineNew marks the number as not
      // yet used; recordDebugLine clears it.
      if (any) {
        A->hllLine = n;
        A->hllLineNew = true;
      }
      return true;
    }
    case 'Z':
      if (!rest.empty() && rest[0] == '0') A->debugLinesOn = false;
      if (!rest.empty() && rest[0] == '1') A->debugLinesOn = true;
      return true;
    case 'B': {
      // The form is an offset with optional sign, one separator, a type number, one separator and
      // a name: \";-B-4,2,count\" gives count, offset -4, type 2. It is read in the first pass
      // alone, as each further pass would add the same entries again.
      if (A->pass != 0 || rest.empty()) return true;
      size_t p = 0;
      int sign = 1;
      if (rest[p] == '-' || rest[p] == '+') sign = rest[p++] == '-' ? -1 : 1;
      long off = 0;
      while (p < rest.size() && std::isdigit(static_cast<unsigned char>(rest[p]))) off = off * 10 + (rest[p++] - '0');
      ++p;
      long type = 0;
      while (p < rest.size() && std::isdigit(static_cast<unsigned char>(rest[p]))) type = type * 10 + (rest[p++] - '0');
      ++p;
      std::string name;
      while (p < rest.size()) {
        unsigned char c = static_cast<unsigned char>(rest[p]);
        if (c < 0x20 || c == ' ' || c >= 0xFC) break;
        name.push_back(rest[p++]);
      }
      A->debugLocals.push_back({name, static_cast<int16_t>(sign * off), static_cast<uint8_t>(type)});
      return true;
    }
    case 'L':
      listCommentLine(rest);
      return true;
    default:
      return true;
  }
}

bool isIgnoredListing(const StmtKeyword* k) { return k && k->stmt == Stmt::Ignored; }

// Tells assembleStatement to leave the line to its first word, when that is a directive of its
// own, instead of taking that word as the name of a data definition.
bool typeNameForm(const StmtKeyword* k) { return k && k->stmt == Stmt::Data && (k->sub & 0x200); }

void recordDebugLine(const StmtKeyword& kw) {
  if (!A->opt.debugInterrupt || !A->curSeg || !A->debugLinesOn) return;
  bool code = kw.flags & CODE;
  bool data = kw.flags & DATA;
  if (!(code || (data && A->opt.debugOnly))) return;
  int line;
  if (!A->opt.debugSource.empty()) {
    if (!A->hllLineNew) return;
    A->hllLineNew = false;
    line = A->hllLine;
  } else {
    line = A->curLine();
  }
  A->curSeg->segInfo->lines.push_back({static_cast<uint16_t>(line), currentLoc()});
}

void assembleStatement(int depth);

// The listing line of a structure or record variable ("x point <1, 2>").
void listStructVariable(std::string_view name, const Symbol* type) {
  if (!listingWanted()) return;
  // A type name has no entry in the keyword table, so a temporary one is built for the listing.
  // Its name points into the symbol and it must not outlive this call.
  StmtKeyword kw;
  kw.stmt = Stmt::Data;
  kw.name = type->name.c_str();
  listStatement(kw, name, std::string_view(A->lex.line()).substr(A->lex.position()));
}

void runKeyword(const StmtKeyword& kw, std::string_view name) {
  if (listingWanted()) listStatement(kw, name, std::string_view(A->lex.line()).substr(A->lex.position()));
  if (A->opt.trace) {
    std::string t = "assembling " + A->inputs.back().name + "(" + std::to_string(A->curLine()) + "): " + kw.name + "\n";
    rtl::consoleWrite(t);
  }
  // Both context checks come after the listing call, so a refused statement still appears there.
  // Inside a structure, only keywords flagged STRUCT are let through.
  if (A->curStruct && !(kw.flags & STRUCT)) {
    report(32119);
    A->lex.skipToEnd();
    return;
  }
  if ((kw.flags & SEG) && !A->curSeg && !A->curStruct) {
    report(32037);
    A->lex.skipToEnd();
    return;
  }
  // The order matters: the procedure hook runs first, then the debug line is recorded, then the
  // statement emits its output. The recorded address is thus the one at which this statement
  // itself begins.
  if (!A->procs.empty()) beforeStatementInProc(kw.stmt == Stmt::Local);
  recordDebugLine(kw);
  dispatch(kw, name);
}

// Decides which word governs the line. The order is the rule: macro name, raw-text directive,
// second word that takes a name, directive in first place, type name in second and then in first
// place, text equate. What is left is an error. depth counts the recursion through labels and text
// equates and stops it at 8.
void assembleStatement(int depth) {
  Token t1 = A->lex.next(false);
  if (t1.kind == TokKind::End) return;
  setCurrentToken(t1.text, false);
  if (t1.kind != TokKind::Name) {
    report(32000, t1.text);
    A->lex.skipToEnd();
    return;
  }
  std::string first(t1.text);
  A->leadingWord = first;
  // A macro name first on a line is looked up before the reserved words.
  if (Symbol* m = macroNamed(first)) {
    // A known macro name followed by MACRO is being defined again, so it must not be invoked.
    if (!isWord(A->lex.peek(false), "MACRO")) {
      invokeMacro(m, t1.start + t1.text.size());
      return;
    }
  }
  const StmtKeyword* k1 = findStmtKeyword(first, A->cpuMask, A->no87);
  // Raw-text directives take the rest of the line as it stands, so
  // "INCLUDE segment.inc" is never read as a name and a keyword.
  if (k1 && (k1->flags & RAW)) {
    runKeyword(*k1, {});
    return;
  }
  Token t2 = A->lex.next(false);
  std::string second(t2.text);
  const StmtKeyword* k2 = nullptr;
  if (t2.kind == TokKind::Name || t2.kind == TokKind::Special) k2 = findStmtKeyword(second, A->cpuMask, A->no87);
  if (k2 && (k2->flags & NAMED) && !(typeNameForm(k2) && k1 && (k1->flags & FIRST))) {
    // A keyword used as a name is reported and then taken as the name all the same. Ignored
    // listing directives are the exception: they keep the line, whatever their operands look like.
    if (k1 && !isIgnoredListing(k1)) report(13011, first);
    if (isIgnoredListing(k1)) {
      A->lex.pushBack(t2);
      runKeyword(*k1, {});
      return;
    }
    A->leadingWord = second;
    runKeyword(*k2, first);
    // Behind a label's colon the line may hold another statement, as in \"start: mov ax,1\".
    // dispatch returns from Colon without asking for the line end, which leaves that rest to be
    // read here.
    if (k2->stmt == Stmt::Colon && depth < 8) assembleStatement(depth + 1);
    return;
  }
  if (k1 && (k1->flags & FIRST)) {
    A->lex.pushBack(t2);
    runKeyword(*k1, {});
    return;
  }
  // A structure or record name used as a directive: "x point <1,2>".
  if (t2.kind == TokKind::Name) {
    Symbol* ts = A->symbols.find(second);
    if (ts && (ts->kind == SymKind::Struct || ts->kind == SymKind::Record || ts->kind == SymKind::Typedef)) {
      listStructVariable(first, ts);
      doStructVariable(first, ts);
      return;
    }
  }
  Symbol* fs = A->symbols.find(first);
  if (fs && (fs->kind == SymKind::Struct || fs->kind == SymKind::Record || fs->kind == SymKind::Typedef)) {
    // The second token already belongs to the initial values, as in \"point <1,2>\", and must go
    // back before the handler reads them.
    A->lex.pushBack(t2);
    listStructVariable({}, fs);
    doStructVariable({}, fs);
    return;
  }
  // Text equates in the leading words: expand the line and try again.
  if (fs && fs->kind == SymKind::Text && depth < 8) {
    // Everything behind the first word is taken from the raw line, so with K standing for db the
    // line \"K 1\" becomes \"db 1\". It is copied before setLine replaces the text that the tokens
    // refer to. An equate that names itself ends at the depth limit.
    std::string rest = A->lex.line().substr(t1.start + t1.text.size());
    A->lex.setLine(fs->text + rest);
    assembleStatement(depth + 1);
    return;
  }
  if (k2 && (k2->flags & FIRST)) {
    // The unknown first word is reported, but the directive after it is still carried out, which
    // spares errors that would follow from its absence.
    report(23004, first);
    A->leadingWord = second;
    runKeyword(*k2, {});
    return;
  }
  if (k1 && (k1->flags & NAMED)) {
    report(32005);
    A->lex.skipToEnd();
    return;
  }
  report(32011, t2.kind == TokKind::End ? std::string_view(first) : std::string_view(second));
  A->lex.skipToEnd();
}

void assembleLineStatements(std::string& line) {
  // The flag from nextLine saves the search on lines without a semicolon. These comments are
  // handled before the conditional test, so they also take effect inside a block that is being
  // skipped.
  if (lineHasSemicolon && line.find(";-") != std::string::npos && specialComment(line)) return;
  A->lex.setLine(line);
  Token t = A->lex.peek(false);
  if (t.kind == TokKind::End) return;
  if (A->endSeen) {
    if (!A->afterEndWarned) {
      A->afterEndWarned = true;
      report(23005);
    }
    return;
  }
  if (conditionalSkipping()) {
    skipConditionalLine(t.text);
    return;
  }
  assembleStatement(0);
  // The lexer notes these troubles in its fields while the statement is read; they are reported
  // here, once per line, after the handlers are done.
  if (!A->lex.loopName.empty()) report(1024, A->lex.loopName);
  if (A->lex.tokenTooLong) report(1009);
  if (!A->lex.unterminatedString.empty()) {
    // Most likely UTF-8 text read as Shift-JIS: say which byte took the quote.
    if (A->lex.swallowingLead >= 0) report(33039, hexArg(A->lex.swallowingLead));
    report(32009, A->lex.unterminatedString);
  }
}

void assembleLine(std::string& line) {
  A->lineSeverity = 0;
  A->leadingWord.clear();
  // Generated text is not listed as source, since the user did not write it.
  if (listingWanted() && A->opt.listSource && A->inputs.back().kind != InputLevel::Generated) listSourceLine(line);
  assembleLineStatements(line);
  listEndOfLine();
}

}  // namespace

int Assembler::curLine() const {
  // A line of a macro or repeat body counts as the line that invoked it.
  for (size_t i = inputs.size(); i-- > 0;)
    if (!inputs[i].expansion) return inputs[i].line;
  return 0;
}

// The new level goes on top, so its text is read next, before the rest of the present level; of
// two texts pushed in a row, the later is read first. It takes the name of the level below, so
// that messages still name a real source.
void pushGeneratedText(std::string text, bool closingText) {
  checkExpansionDepth();
  InputLevel in;
  in.kind = InputLevel::Generated;
  in.text = std::move(text);
  in.name = A->inputs.empty() ? A->sourceName : A->inputs.back().name;
  in.isClosingText = closingText;
  A->inputs.push_back(std::move(in));
}

void pushIncludeFile(const std::string& name) {
  int files = 0;
  // Only files count towards the limit; macro and generated levels between them do not.
  for (const InputLevel& in : A->inputs)
    if (in.kind == InputLevel::File) ++files;
  if (files > 100) report(1020, "100");
  size_t bufSize = A->opt.saveMemory ? 8192 : 61440;
  // The search order is the name as given, the include directories of the options, then those of
  // the environment variable. The first candidate that opens is used.
  std::vector<std::string> candidates{name};
  auto addDir = [&](const std::string& d) {
    if (d.empty()) return;
    candidates.push_back(platform::withTrailingSeparator(d) + name);
  };
  for (const std::string& d : A->opt.includeDirs) addDir(d);
  if (auto env = rtl::environment("KINCA")) {
    size_t s = 0;
    // Using <= lets the entry after the last ';' be handled too. For \"a;b\" s takes the values 0
    // and 2 and stops at 4. Empty entries are dropped by addDir.
    while (s <= env->size()) {
      size_t e = env->find(';', s);
      if (e == std::string::npos) e = env->size();
      addDir(env->substr(s, e - s));
      s = e + 1;
    }
  }
  for (const std::string& c : candidates) {
    auto f = rtl::BufferedFile::create(c, rtl::FileMode::Read, bufSize);
    if (!f) continue;
    InputLevel in;
    in.kind = InputLevel::File;
    in.file = std::move(f);
    in.name = c;
    A->inputs.push_back(std::move(in));
    return;
  }
  report(1003, name);
}

void interruptRun() {
  printBanner();
  consoleAndErrorFile(uiText("interrupted"));
  ++A->errors;
  finishRun();
}

void runPass() {
  A->lex.setTextLookup(textLookup);
  // Lies on top of the main source and is therefore assembled first. The closing text in nextLine
  // ends the segment opened here, so the two must be changed together.
  if (A->opt.simplified) pushGeneratedText("ASSUME cs:CSEG,ds:CSEG,es:CSEG,ss:CSEG\nCSEG SEGMENT\nORG 100h\n\n");
  std::string& line = lineBuf;
  unsigned counter = 0;
  while (nextLine(line)) {
    // The break is polled on every 128th line, which keeps the cost per line low.
    if ((++counter & 127) == 0 && rtl::breakRequested()) interruptRun();
    if (A->endSeen && !A->inputs.empty()) {
      // After END the rest of the input is only read, for the warning.
      std::string copy = line;
      A->lineSeverity = 0;
      A->lex.setLine(copy);
      if (A->lex.peek(false).kind != TokKind::End && !A->afterEndWarned) {
        A->afterEndWarned = true;
        report(23005);
      }
      continue;
    }
    // Tests the location left by the lines before this one. A 16-bit segment of exactly 0x10000
    // bytes is allowed; one byte more is reported.
    if (A->curSeg && !A->curSeg->segInfo->use32 && A->curSeg->segInfo->loc > 0x10000) {
      A->leadingWord.clear();  // no statement of this line has been read
      report(1010, A->curSeg->name);
    }
    assembleLine(line);
    ++A->statements;
  }
  // Open conditionals are reported only when END is missing, because an END that was never reached
  // may lie in a skipped block.
  if (!A->endSeen) {
    if (!A->conds.empty()) report(1012);
    report(1015);
  }
  if (!A->inputs.empty()) A->lastLine = A->inputs.front().line;
}

Symbol* lookupOperandName(std::string_view name) {
  if (name.size() >= 2 && name[0] == '@' && (name.size() <= 3)) {
    char k = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    int n = 1;
    bool ok = name.size() == 2 || (name[2] >= '1' && name[2] <= '9');
    if (name.size() == 3) n = name[2] - '0';
    if (ok && (k == 'B' || k == 'F')) {
      // anonLabels is the number of the next anonymous label. With 3 of them defined, @B means 2,
      // @B2 means 1, @F means 3 and @F2 means 4; the names are kept in the form \"?2@\". A
      // negative number means there is no such label before this place.
      int which = k == 'B' ? A->anonLabels - n : A->anonLabels + n - 1;
      if (which < 0) {
        report(32002, name);
        return nullptr;
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "?%X@", static_cast<unsigned>(which));
      Symbol* s = A->symbols.find(buf);
      if (!s) {
        // In the first pass a label further on is not known yet, so a symbol is created for it to
        // be defined later. From the second pass on it must exist.
        if (A->pass > 0) {
          report(32002, name);
          return nullptr;
        }
        s = A->symbols.create(buf);
      }
      return s;
    }
  }
  // A label local to the procedure hides a global one of the same name; when there is none, the
  // search goes on with the plain name.
  if (!A->procs.empty() && (A->opt.procLocalLabels || A->procs.back().sym->hasLocalLabels)) {
    Symbol* local = A->symbols.find(labelStorageName(name, true));
    if (local) return local;
  }
  bool cached = name.data() == lastLookupName.data() && name.size() == lastLookupName.size() &&
                lastLookupLine == A->lex.lineSerial();
  Symbol* s = cached ? lastLookupSymbol : A->symbols.find(name);
  // The cached result serves one lookup. Dropping it matters after a miss, since the symbol
  // created below would make the stored null wrong.
  lastLookupName = {};
  if (!s) {
    s = A->symbols.create(name);
    // In the first pass an unknown name may be defined further down, so it is reported from the
    // second pass on.
    if (A->pass > 0) reportUndefined(s);
  }
  return s;
}

Value evaluateText(const std::string& text) {
  static int nesting = 0;
  // Stops text that leads back to itself through evaluation. Every way out lowers the counter
  // again, which a new return must do as well.
  if (++nesting > 20) {
    --nesting;
    report(1024, text);
    return Value{};
  }
  // The line being read is set aside whole (not copied), so that tokens
  // taken from it stay valid.
  Lexer saved = std::move(A->lex);
  A->lex = Lexer();
  // A fresh lexer has no text lookup of its own; without this line, equates inside the text would
  // not be replaced.
  A->lex.setTextLookup(saved.textLookup());
  A->lex.setLine(text);
  Value v = evaluate(0);
  A->lex = std::move(saved);
  --nesting;
  return v;
}

std::string labelStorageName(std::string_view name, bool local) {
  if (A->procs.empty() || !(local || A->opt.procLocalLabels)) return std::string(name);
  char buf[32];
  // The procedure's sequence number makes the name unique: \"again\" in the procedure with
  // sequence 10 is stored as \"?A_again\". Outside a procedure the name stays as it is.
  std::snprintf(buf, sizeof buf, "?%X_", static_cast<unsigned>(A->procs.back().sequence));
  return buf + std::string(name);
}

Symbol* defineSymbol(std::string_view name, SymKind kind) {
  Symbol* s = A->symbols.find(name);
  if (!s) {
    s = A->symbols.create(name);
    s->kind = kind;
    s->pass = A->pass;
    return s;
  }
  // A name that so far was only used, or only assumed as a frame, takes its kind now, in the same
  // symbol, so earlier references stay attached to it.
  if (s->kind == SymKind::Forward || (s->kind == SymKind::AssumedFrame &&
                                      (kind == SymKind::Segment || kind == SymKind::Group))) {
    s->kind = kind;
    s->pass = A->pass;
    return s;
  }
  // Defined twice in one pass, which is allowed for redefinable constants alone. After an error
  // the caller gets a throwaway symbol, so it can go on without changing the real one.
  if (s->pass == A->pass) {
    if (kind == SymKind::Constant && s->kind == SymKind::Constant && s->redefinable) return s;
    report(32003, name);
    return A->symbols.throwaway(name);
  }
  if (s->kind != kind) {
    report(32036, name);
    return A->symbols.throwaway(name);
  }
  s->pass = A->pass;
  return s;
}

void defineInitialText(std::string_view name, const std::string& text) {
  Symbol* s = A->symbols.find(name);
  // An existing definition wins over the initial text; a name that has merely been referred to is
  // still filled in.
  if (s && s->kind != SymKind::Forward) return;
  if (!s) s = A->symbols.create(name);
  s->kind = SymKind::Text;
  s->pass = 0;
  s->text = text;
}

void defineLabelAt(Symbol* s, uint32_t type, bool generated) {
  uint32_t loc = currentLoc();
  Symbol* seg = A->curSeg;
  // Worked out before the fields are overwritten below, because the comparison needs the offset
  // and segment of the former pass.
  bool earlier = s->kind == SymKind::Label && s->pass >= 0 && s->pass < A->pass;
  if (s->kind == SymKind::Label && s->pass == A->pass && !generated) {
    report(32003, s->name);
    return;
  }
  if (s->kind != SymKind::Label && s->kind != SymKind::Forward) {
    if (s->pass < A->pass && s->pass >= 0 && s->kind != SymKind::External) report(32036, s->name);
    else if (s->kind != SymKind::External) report(32003, s->name);
    if (s->kind != SymKind::External) return;
    bool prototyped = s->proto && s->proto->defined && !s->isComm;
    if (s->externDef) {
      // EXTERNDEF of a name defined here: it becomes a public label.
      s->externDef = false;
      s->isPublic = true;
      A->publics.add(s);
    } else if (!prototyped) {
      report(32003, s->name);
      return;
    }
    // A name declared by PROTO (or EXTERNDEF) and defined here is no
    // external of this module.
    A->externals.remove(s);
  }
  // The label has moved since the former pass, so operands read earlier in this pass have used its
  // old place. The difference shown is old minus new: from 120h to 11Eh gives 2.
  if (earlier && (s->offset != loc || s->seg != seg)) {
    A->phaseError = true;
    if (A->opt.phaseInfo) {
      long diff = static_cast<long>(s->offset) - static_cast<long>(loc);
      std::string t = std::string(uiText("phaseError")) + s->name +
                      uiText("phaseDiff") + hexArg(diff) + ".\r\n";
      rtl::consoleWrite(t);
    }
  }
  // The label list (debug records) is built in the first pass.
  if (s->kind != SymKind::Label && A->pass == 0) A->labels.push_back(s);
  s->kind = SymKind::Label;
  s->pass = A->pass;
  s->seg = seg;
  s->offset = loc;
  s->type = type;
  s->generated = generated;
  // The assumption in force at the definition is stored, so a later ASSUME does not change the
  // frame of this label.
  s->assumedFrame = A->assume[isCodeType(type) ? 1 : 3];
  if (!generated) listDefined(s);
}

void expectEnd() {
  Token t = A->lex.next(false);
  if (t.kind != TokKind::End) {
    report(23003, t.text);
    A->lex.skipToEnd();
  }
}

// On a mismatch the token is reported and put back, so the caller can carry on from it or skip the
// line itself.
bool expect(char c) {
  Token t = A->lex.next();
  if (t.is(c)) return true;
  int code = 32000;
  switch (c) {
    case ':': code = 32023; break;
    case ',': code = 32024; break;
    case '<': code = 32028; break;
    case '>': code = 32029; break;
    case '(': code = 32025; break;
    case ')': code = 32026; break;
    case ']': code = 32027; break;
    default: break;
  }
  setCurrentToken(t.text, t.kind == TokKind::End);
  report(code);
  A->lex.pushBack(t);
  return false;
}

// Cases that break must have read all their operands, since expectEnd reports whatever is left.
// Cases that return deal with the rest of the line themselves or, like Colon, leave it for another
// statement.
void dispatch(const StmtKeyword& kw, std::string_view name) {
  switch (kw.stmt) {
    case Stmt::Instruction: doInstruction(kw.family, kw.sub, kw.name); break;
    case Stmt::Segment: doSegment(name); break;
    case Stmt::Ends: doEnds(name); break;
    case Stmt::Group: doGroup(name); break;
    case Stmt::Assume: doAssume(); break;
    case Stmt::UseSize: doUseSize(kw.sub); break;
    case Stmt::UseStack: doUseStack(kw.sub); break;
    case Stmt::Label: doLabel(name); break;
    case Stmt::LLabel: doLLabel(name); break;
    case Stmt::Colon: doColon(name, kw.sub); return;
    case Stmt::Proc: doProc(name); break;
    case Stmt::Endp: doEndp(name); break;
    case Stmt::Local:
      // LOCAL serves both macros and procedures; where it stands decides which of the two handlers
      // gets it.
      if (localIsMacroLocal()) doMacroLocal();
      else doLocal();
      break;
    case Stmt::Proto: doProto(name); break;
    case Stmt::Public: doPublic(); break;
    case Stmt::Extrn: doExtrn(kw.sub); break;
    case Stmt::Comm: doComm(); break;
    case Stmt::Equ: doEqu(name, kw.sub); return;
    case Stmt::Assign: doAssign(name); break;
    case Stmt::Enum: doEnum(); break;
    case Stmt::Typedef: doTypedef(name); break;
    case Stmt::Data: doData(name, kw.sub); break;
    case Stmt::Struc: doStruc(name); break;
    case Stmt::Record: doRecord(name); break;
    case Stmt::Org: doOrg(); break;
    case Stmt::Align: doAlign(kw.sub); break;
    case Stmt::Includelib: doIncludelib(); return;
    case Stmt::Includebin: doIncludebin(); break;
    case Stmt::Dosseg: doDosseg(); break;
    case Stmt::End: doEnd(); return;
    case Stmt::Include: doInclude(); return;
    case Stmt::Comment: doComment(); return;
    case Stmt::Radix: doRadix(); break;
    case Stmt::Ignored:
      if (kw.sub == 1 && A->lex.atLineEnd()) listPage();  // PAGE without operands
      A->lex.skipToEnd();
      return;
    case Stmt::Title: doTitle(); return;
    case Stmt::Echo: doEcho(); return;
    case Stmt::List: listControl(kw.sub == 1); break;
    case Stmt::Macro: doMacro(name); return;
    case Stmt::Endm: doEndm(); break;
    case Stmt::Exitm: doExitm(); return;
    case Stmt::Purge: doPurge(); break;
    case Stmt::Repeat: doRepeat(kw.sub); return;
    case Stmt::HighLevel: doHighLevel(kw.sub); return;
    case Stmt::Simplified: doSimplified(kw.sub); break;
    case Stmt::Option: doOption(); return;
    case Stmt::Processor: doProcessor(kw.sub); break;
    case Stmt::If: doIf(kw.sub); return;
    case Stmt::ElseIf: doElseIf(kw.sub); return;
    case Stmt::Else: doElse(); break;
    case Stmt::Endif: doEndif(); break;
    case Stmt::Err: doErr(kw.sub); return;
    case Stmt::None: return;
  }
  expectEnd();
}

}  // namespace kasm

namespace kasm {

bool isWord(const Token& t, const char* word) { return t.kind == TokKind::Name && rtl::namesEqual(t.text, word); }

// lang is written only on a match, so a caller's default survives a false result.
bool languageWord(const Token& t, Language& lang) {
  static const std::pair<const char*, Language> words[] = {
      {"C", Language::C},         {"SYSCALL", Language::Syscall}, {"STDCALL", Language::Stdcall},
      {"BASIC", Language::Basic}, {"FORTRAN", Language::Fortran}, {"PASCAL", Language::Pascal},
  };
  for (auto& [w, l] : words)
    if (isWord(t, w)) {
      lang = l;
      return true;
    }
  return false;
}

bool optionalLanguage(Language& lang) {
  Token t = A->lex.peek(false);
  Language l;
  if (!languageWord(t, l)) return false;
  // "C" is a language only when a name follows.
  A->lex.next(false);
  Token n = A->lex.peek(false);
  if (n.kind == TokKind::Name) {
    lang = l;
    return true;
  }
  // Puts the word back, so that after false nothing has been consumed: \"C foo\" gives the
  // language and leaves foo, while \"C, foo\" leaves C to be read as a name.
  A->lex.pushBack(t);
  return false;
}

// Gives the next physical line of the top level as it stands, with block comments and
// continuations untouched. At the end of that level it returns false and does not pop it; nextLine
// does that later.
bool readRawLine(std::string& out) {
  if (A->inputs.empty()) return false;
  InputLevel& in = A->inputs.back();
  std::string line;
  if (!readPhysical(in, line)) return false;
  ++in.line;
  out = line;
  return true;
}

}  // namespace kasm
