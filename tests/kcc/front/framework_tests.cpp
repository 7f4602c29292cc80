// The framework layer: byte strings, the allocator, interned names, the
// formatting helper, the streams and the error reporter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kcc/framework/allocator.h"
#include "kcc/framework/buffered_text_stream.h"
#include "kcc/framework/byte_string.h"
#include "kcc/framework/column_writer.h"
#include "kcc/framework/error_reporter.h"
#include "kcc/framework/escape_decoder.h"
#include "kcc/framework/file_stream.h"
#include "kcc/framework/interned_names.h"
#include "kcc/framework/line_end_writer.h"
#include "kcc/framework/object_pool.h"
#include "kcc/framework/string_stream.h"
#include "kcc/framework/text_format.h"
#include "tests/support/testsupport.h"

using namespace kcc;
using testsupport::hexBytes;
using testsupport::sjis;

// Checks the support layer from the bottom up: byte strings and memory blocks first, then interned
// names and formatting, then the streams, and last the error reporter and escape decoder. The
// stream tests mostly chain a writer or reader onto a StringStream, so the bytes that pass through
// can be compared directly. Messages from failed opens, the reporter and the decoder gather in
// ThreadMessages, which outlives a single test; tests that inspect it therefore clear it first.
TEST(ByteString, GrowsKeepsNulAndEdits) {
  ByteString s;
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.c_str()[0], '\0');
  std::string expected;
  // 200 characters make the string grow repeatedly, and the repeating alphabet would reveal bytes
  // lost or moved while growing.
  for (int i = 0; i < 200; ++i) {
    s.push_back(static_cast<char>('a' + i % 26));
    expected += static_cast<char>('a' + i % 26);
  }
  EXPECT_EQ(s.view(), expected);
  EXPECT_EQ(s.c_str()[s.size()], '\0');
  s.insert(0, "<<");
  // Removes "abc" just behind the inserted "<<", so the text goes on with "def". The length is now
  // 200 + 2 - 3 = 199, the size - 1 expected after the move.
  s.erase(2, 3);
  EXPECT_EQ(s.view().substr(0, 5), "<<def");
  ByteString moved = std::move(s);
  EXPECT_EQ(moved.size(), expected.size() - 1);
  EXPECT_TRUE(s.empty());
  // A two-byte string is moved as well as the 199-byte one, since short and long contents may be
  // stored differently.
  ByteString shortOne("xy");
  ByteString movedShort = std::move(shortOne);
  EXPECT_EQ(movedShort, "xy");
}

TEST(ByteString, HoldsHostPointers) {
  ByteString list;
  std::vector<int> values(100);
  for (int& v : values) list.appendPointer(&v);
  // An assertion, because the loop below would otherwise read past the end of a list that is too
  // short.
  ASSERT_EQ(list.pointerCount(), values.size());
  // Pointers are stored as raw bytes: size() counts bytes, while pointerCount() and pointerAt()
  // count whole pointers. With 8-byte pointers, 100 entries make 800 bytes.
  EXPECT_EQ(list.size(), values.size() * sizeof(void*));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(list.pointerAt(i), &values[i]);
  list.setPointerAt(3, nullptr);
  EXPECT_EQ(list.pointerAt(3), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(list.data()) % alignof(std::max_align_t), 0u);
}

TEST(Allocator, BlocksAreAlignedReusedAndKeepContents) {
  std::vector<void*> blocks;
  // The sizes lie on both sides of 16 and 1024 and include 0, which must also yield a block that
  // can be released.
  for (size_t size : {0, 1, 7, 15, 16, 17, 100, 999, 1024, 1025, 5000, 40000}) {
    void* p = allocate(size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    EXPECT_GE(allocationSize(p), size);
    // Writes the full requested size while the earlier blocks are still held, so a block that is
    // too small may damage its neighbours.
    std::memset(p, 0xAB, size);
    blocks.push_back(p);
  }
  for (void* p : blocks) release(p);
  void* a = allocate(40);
  release(a);
  void* b = allocate(40);
  EXPECT_EQ(a, b) << "a freed small block is reused";
  std::memcpy(b, "0123456789", 10);
  // The contents must survive the move to a much larger block. From here on b belongs to
  // reallocate(), so just c is released.
  void* c = reallocate(b, 3000);
  EXPECT_EQ(std::memcmp(c, "0123456789", 10), 0);
  release(c);
}

// Pooled objects of every size, from a few bytes to beyond the pooled
// ones, are aligned, hold their contents while others come and go, and
// never overlap.
TEST(ObjectPool, BlocksKeepTheirBytesAndNeverOverlap) {
  // The size is kept beside the pointer because releasePooled() has to be given it, and because it
  // also determines the fill byte.
  struct Block {
    unsigned char* p;
    size_t size;
  };
  std::vector<Block> live;
  for (int round = 0; round < 3; ++round) {
    // Gives 54 sizes per round, 1, 14, 27 and so on up to 690.
    for (size_t size = 1; size <= 700; size += 13) {
      auto* p = static_cast<unsigned char*>(allocatePooled(size));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
      // The fill byte follows from the size, so it can be recomputed at the end: 690 & 0xFF is
      // 178. Within a round the sizes have different fill bytes, so an overlap between two of them
      // spoils at least one.
      std::memset(p, static_cast<int>(size & 0xFF), size);
      live.push_back({p, size});
    }
    // Every other block goes back; the next round takes its place.
    std::vector<Block> kept;
    // Blocks at odd positions go back and those at even positions stay: 54 become 27, then 81
    // become 41, then 95 become 48. Old and new blocks thus lie mixed when the ranges are checked.
    for (size_t i = 0; i < live.size(); ++i) {
      if (i % 2) releasePooled(live[i].p, live[i].size);
      else kept.push_back(live[i]);
    }
    live = kept;
  }
  std::set<std::pair<uintptr_t, uintptr_t>> ranges;
  for (const Block& b : live) {
    for (size_t i = 0; i < b.size; ++i) ASSERT_EQ(b.p[i], b.size & 0xFF) << b.size;
    auto start = reinterpret_cast<uintptr_t>(b.p);
    // The set is ordered by start address, so just the two neighbours can overlap a new range: the
    // first one starting at or after it, and the one before that. Ranges that merely touch are
    // allowed, hence the less-or-equal comparisons.
    auto next = ranges.lower_bound({start, 0});
    if (next != ranges.end()) {
      EXPECT_LE(start + b.size, next->first);
    }
    if (next != ranges.begin()) {
      EXPECT_LE(std::prev(next)->second, start);
    }
    ranges.insert({start, start + b.size});
  }
  for (const Block& b : live) releasePooled(b.p, b.size);
}

TEST(InternedNames, EqualNamesShareOneCopy) {
  const char* a = intern("cseg");
  // Built at run time so that the text has a different address; equal pointers then prove that
  // intern() compares contents.
  std::string other = "cs";
  other += "eg";
  EXPECT_EQ(a, intern(other));
  EXPECT_STREQ(a, "cseg");
  EXPECT_NE(a, intern("CSEG"));
  std::set<const char*> distinct;
  for (int i = 0; i < 2000; ++i) distinct.insert(intern("name" + std::to_string(i)));
  EXPECT_EQ(distinct.size(), 2000u);
  // After 2000 further names the early entries must still be found at their old address, since
  // callers compare interned names by pointer.
  EXPECT_EQ(intern("name1234"), intern(std::string("name") + "1234"));
}

TEST(TextFormat, ConversionsAndWidths) {
  struct Case {
    std::string format;
    std::string expected;
    std::vector<FormatArg> args;
  };
  // In "%Xh" the h is plain text after the conversion, so 0x2A gives "2Ah". The -1 printed with %u
  // is taken as 32 bits and gives 4294967295.
  const Case cases[] = {
      {"%s(%d): ", "a.c(12): ", {"a.c", 12}},
      {"?+%Xh", "?+2Ah", {0x2A}},
      {"\\%03o", "\\001", {1}},
      {" %2d %4d", "  5 2026", {5, 2026}},
      {"%-4s|", "ab  |", {"ab"}},
      {"%u", "4294967295", {-1}},
      {"%d%%", "50%", {50}},
      {"%s and %s", "x and ", {"x"}},  // a missing value prints nothing
      {"%d", "abc", {"abc"}},         // a text given for a number is printed as text
      {"%c%c", "ok", {'o', 'k'}},
  };
  for (const Case& c : cases) {
    std::string out;
    formatAppend(out, c.format, c.args.data(), c.args.size());
    EXPECT_EQ(out, c.expected) << c.format;
  }
  std::string longText(50000, 'x');
  EXPECT_EQ(formatText("[%s]", longText).size(), 50002u) << "no fixed-size buffer";
}

TEST(LineEndWriter, CrFlagAndNewlineFlag) {
  StringStream inner;
  // With the second flag a lone LF gains a CR, while an existing CR LF is not given another one.
  LineEndWriter cr(inner, false, true);
  cr.write("a\nb\r\nc\n", -1);
  EXPECT_EQ(inner.text(), "a\r\nb\r\nc\r\n");
  StringStream inner2;
  // With the first flag each write ends in a newline: the empty write gives one, "x" gains one,
  // and "y\n" already has its own. A length of -1 takes the text up to its end.
  LineEndWriter nl(inner2, true, false);
  nl.write("", -1);
  nl.write("x", 1);
  nl.write("y\n", -1);
  EXPECT_EQ(inner2.text(), "\nx\ny\n");
}

TEST(ColumnWriter, TracksColumnAndPads) {
  StringStream inner;
  ColumnWriter w(inner, 8);
  w.write("abc", -1);
  EXPECT_EQ(w.column(), 3);
  w.write("\t", -1);
  // The tab goes from column 3 to the next multiple of 8. A newline then starts again at 0, so
  // "cd" ends at 2, and a CR leaves the column alone.
  EXPECT_EQ(w.column(), 8);
  w.write("ab\ncd", -1);
  EXPECT_EQ(w.column(), 2);
  w.write("\r", -1);
  EXPECT_EQ(w.column(), 2);

  StringStream out;
  ColumnWriter p(out, 8);
  p.write("abc", -1);
  // Pads with tabs and returns how many it wrote: 3 to 8 to 16 is two. Once the column is reached
  // it writes nothing, unless the flag asks for at least one tab, which leads from 16 to 24.
  EXPECT_EQ(p.padToColumn(16, false), 2);
  EXPECT_EQ(p.column(), 16);
  EXPECT_EQ(p.padToColumn(16, false), 0);
  EXPECT_EQ(p.padToColumn(16, true), 1);
  EXPECT_EQ(p.column(), 24);
  EXPECT_EQ(out.text(), "abc\t\t\t");
}

TEST(BufferedTextStream, CharactersPairsAndLineEnds) {
  // The second byte of this character is 5Ch, the code of a backslash, so it must not be read as a
  // character of its own.
  std::string data = sjis("表") + "\r\nx\ry";
  BufferedTextStream in(data.data(), data.size());
  EXPECT_EQ(in.readCharacter(), 0x955C) << "lead and trail form one code";
  EXPECT_EQ(in.readCharacter(), BufferedTextStream::kCrLf);
  EXPECT_EQ(in.line(), 2);
  EXPECT_EQ(in.readCharacter(), 'x');
  EXPECT_EQ(in.readCharacter(), '\r') << "a CR without LF stays a CR";
  EXPECT_EQ(in.readCharacter(), 'y');
  EXPECT_EQ(in.readCharacter(), -1);
  EXPECT_TRUE(in.atEnd());
}

TEST(BufferedTextStream, UngetAcrossRefillKeepsTextAndLines) {
  // A 16-byte buffer, and every two-byte character placed across a refill.
  std::string data;
  for (int i = 0; i < 40; ++i) data += (i % 3 == 0 ? "\n" : "") + sjis("表") + "a";
  // 17 offsets shift the text through each position relative to the 16-byte buffer, so that pairs
  // and line ends also fall on its edge.
  for (int offset = 0; offset < 17; ++offset) {
    std::string text = std::string(static_cast<size_t>(offset), 'z') + data;
    StringStream source;
    source.write(text);
    BufferedTextStream in(source, BufferedTextStream::Direction::Read, 16);
    std::string seen;
    int linesBefore = 0;
    while (true) {
      int c = in.readCharacter();
      if (c < 0) break;
      if (c >= 256) {
        // Take it back and read it again: the same code and line must follow.
        linesBefore = in.line();
        in.ungetCharacter(c);
        ASSERT_EQ(in.readCharacter(), c) << "offset " << offset;
        ASSERT_EQ(in.line(), linesBefore);
        seen += static_cast<char>(c >> 8);
        seen += static_cast<char>(c & 0xFF);
      } else {
        // Taking back a newline must also take back its line count; otherwise the total after the
        // loop would be too high.
        if (c == '\n') {
          in.ungetCharacter(c);
          ASSERT_EQ(in.readCharacter(), '\n');
        }
        seen += static_cast<char>(c);
      }
    }
    EXPECT_EQ(seen, text) << "offset " << offset;
    EXPECT_EQ(in.line(), 1 + 14);
  }
}

TEST(BufferedTextStream, WritesThroughAndHolds) {
  StringStream inner;
  {
    // The inner scope ends the stream's life before the last check, which relies on the destructor
    // to push what is still held.
    BufferedTextStream out(inner, BufferedTextStream::Direction::Write, 16);
    out.write("abc", -1);
    EXPECT_EQ(inner.text(), "abc") << "without hold every write is pushed";
    out.setHold(true);
    out.write("def", -1);
    EXPECT_EQ(inner.text(), "abc");
    out.write(std::string(20, 'x'));
    EXPECT_GE(inner.text().size(), 16u) << "a full buffer is pushed";
  }
  EXPECT_EQ(inner.text(), "abcdef" + std::string(20, 'x')) << "the destructor flushes";
}

TEST(FileStream, OpenFailureIsCollectedNotPrinted) {
  testsupport::TempDir dir;
  // Messages left by an earlier test would make the count below wrong.
  ThreadMessages::clear();
  FileStream f(dir.file("missing/dir/out.txt"), "w");
  EXPECT_FALSE(f.isOpen());
  ASSERT_EQ(ThreadMessages::count(), 1u);
  std::string text = *ThreadMessages::text(0);
  EXPECT_NE(text.find(dir.file("missing/dir/out.txt")), std::string::npos);
  EXPECT_NE(text.find("(CODE = "), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // text() holds the message with its newline, line() the same entry without it.
  EXPECT_FALSE(ThreadMessages::line(0)->empty());
  EXPECT_NE(ThreadMessages::line(0)->back(), '\n');
}

TEST(FileStream, ModesAndDirectories) {
  testsupport::TempDir dir;
  {
    FileStream w(dir.file("a.txt"), "w");
    w.write("one", -1);
  }
  {
    FileStream a(dir.file("a.txt"), "a");
    a.write("two", -1);
  }
  EXPECT_EQ(dir.read("a.txt"), "onetwo");
  FileStream r(dir.file("a.txt"), "r");
  ByteString got;
  // A length of -1 reads to the end of the file, and the result is the number of bytes read.
  EXPECT_EQ(r.read(got, -1), 6);
  EXPECT_EQ(got, "onetwo");
  ThreadMessages::clear();
  // On Linux a directory can be opened for reading and fails at the first read, so FileStream has
  // to refuse it itself.
  FileStream d(dir.path(), "r");
  EXPECT_FALSE(d.isOpen()) << "a directory is not an empty file";
  FileStream full("/dev/full", "w");
  // The device exists on Linux but not on every system, so the check is skipped where it cannot be
  // opened.
  if (full.isOpen()) {
    full.write("x", 1);
    EXPECT_TRUE(full.failed());
  }
}

TEST(ErrorReporter, LimitsWarningsButNotErrors) {
  // The reporter is shared by the whole process, so the loop fills it up to 50 messages from
  // whatever count it has. It uses errors because warnings stop counting at the limit, and the
  // loop might then never end.
  ErrorReporter& r = ErrorReporter::instance();
  while (r.messageCount() < 50) r.report(Severity::Error, "filler %d", r.messageCount());
  // The list keeps its first entries, so the filler messages would leave no room for the one
  // checked below.
  ThreadMessages::clear();
  int before = r.messageCount();
  r.report(Severity::Warning, "dropped");
  EXPECT_EQ(r.messageCount(), before);
  EXPECT_EQ(ThreadMessages::count(), 0u);
  r.report(Severity::Error, "kept %s", "error");
  EXPECT_EQ(r.messageCount(), before + 1);
  ASSERT_EQ(ThreadMessages::count(), 1u);
  EXPECT_EQ(*ThreadMessages::text(0), sjis("エラー : kept error\n")) << "with the severity prefix on";
}

TEST(ThreadMessages, KeepsTheFirstEntries) {
  ThreadMessages::clear();
  ThreadMessageTarget target;
  for (int i = 0; i < 15; ++i) target.write("m" + std::to_string(i));
  // 15 messages exceed the capacity. The surplus is dropped from the end, so "m0" stays first, and
  // an index past the last entry gives an empty optional.
  EXPECT_EQ(ThreadMessages::count(), ThreadMessages::kCapacity);
  EXPECT_EQ(*ThreadMessages::text(0), "m0");
  EXPECT_FALSE(ThreadMessages::text(ThreadMessages::kCapacity).has_value());
}

TEST(EscapeDecoder, Cases) {
  struct Case {
    std::string body;
    EscapeMode mode;
    std::string expectedHex;
    bool reports;
  };
  // Hex digits are taken in pairs, so "\x414" gives 41 and then 04. Octal stops after three
  // digits: "\1234" is 123 octal, 53h, followed by the character 4. Units writes 16-bit values low
  // byte first, and the single byte A0 is sign-extended to FFA0h.
  const Case cases[] = {
      {"\\x4142", EscapeMode::Bytes, "41 42", false},
      {"\\x414", EscapeMode::Bytes, "41 04", false},
      {"\\101", EscapeMode::Bytes, "41", false},
      {"\\0", EscapeMode::Bytes, "00", false},
      {"\\1234", EscapeMode::Bytes, "53 34", false},
      {"\\a\\b\\f\\n\\r\\t\\v\\\\\\'\\\"\\?", EscapeMode::Bytes, "07 08 0C 0A 0D 09 0B 5C 27 22 3F", false},
      {"\\q", EscapeMode::Bytes, "71", true},
      {"\\xg", EscapeMode::Bytes, "67", true},
      {sjis("表"), EscapeMode::Bytes, "95 5C", false},
      {"a" + sjis("表"), EscapeMode::Units, "61 00 5C 95", false},
      {"\xA0", EscapeMode::Units, "A0 FF", false},
      {"\\x41", EscapeMode::Units, "41 00", false},
  };
  for (const Case& c : cases) {
    ThreadMessages::clear();
    ByteString out;
    bool reported = decodeEscapes(c.body, c.mode, out);
    EXPECT_EQ(hexBytes(out.view()), c.expectedHex) << c.body;
    EXPECT_EQ(reported, c.reports) << c.body;
    // The return value and the collected messages must agree: a reported escape leaves a message,
    // a good one leaves none.
    EXPECT_EQ(ThreadMessages::count() > 0, c.reports) << c.body;
  }
  ThreadMessages::clear();
  ByteString out;
  decodeEscapes("\\q", EscapeMode::Bytes, out);
  // The message names the unknown character by its code; q is 71h.
  EXPECT_NE(ThreadMessages::line(0)->find("71h"), std::string::npos);
}
