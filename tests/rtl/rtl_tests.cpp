/*
 * Checks paged files, the memory pool, number and name formatting and wildcard search. Tests on
 * the RtlTest fixture install an abort handler that throws, so a fatal error reaches the test as
 * an Aborted exception it can inspect, and the previous handler returns afterwards. Several file
 * tests pass small sizes to create() so that a few hundred bytes already cross pages and spill to
 * disk.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "rtl/abort.h"
#include "rtl/buffered_file.h"
#include "rtl/file_search.h"
#include "rtl/format.h"
#include "rtl/memory.h"
#include "rtl/names.h"
#include "tests/support/testsupport.h"

using testsupport::TempDir;

namespace {

// Carries an abort out of the library as an exception. The text is copied, so it stays readable
// after the handler's string_view is gone.
struct Aborted : std::runtime_error {
  rtl::AbortKind kind;
  Aborted(rtl::AbortKind k, std::string_view t) : std::runtime_error(std::string(t)), kind(k) {}
};

void throwingHandler(rtl::AbortKind kind, std::string_view text) { throw Aborted(kind, text); }

class RtlTest : public ::testing::Test {
 protected:
  // setAbortHandler() returns the handler it replaces, which is kept so that the plain TEST cases
  // below do not run with the throwing one.
  void SetUp() override { old_ = rtl::setAbortHandler(throwingHandler); }
  void TearDown() override { rtl::setAbortHandler(old_); }
  rtl::AbortHandler old_ = nullptr;
};

std::string readAll(rtl::BufferedFile& f) {
  std::string s;
  // get() returns a negative value at the end, so c must be an int: a data byte 0xFF arrives as
  // 255 and does not stop the loop.
  for (int c; (c = f.get()) >= 0;) s.push_back(static_cast<char>(c));
  return s;
}

TEST_F(RtlTest, FileOfExactlyOnePageReadsToItsEndThenYieldsFF) {
  TempDir dir;
  std::string data(256, 'x');
  data[255] = '\xFF';  // a data byte 0xFF is still data for get()
  dir.write("a.bin", data);
  auto f = rtl::BufferedFile::create(dir.file("a.bin"), rtl::FileMode::Read, 1024);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->pageSize(), 256u);
  EXPECT_EQ(readAll(*f), data);
  // Past the end readByte() gives 0xFF, the same as the last data byte here, so its value alone
  // does not show the end.
  EXPECT_EQ(f->readByte(), 0xFF);
  EXPECT_EQ(f->peekByte(), 0xFF);
  EXPECT_EQ(f->tell(), 256u);  // the end does not advance
}

TEST_F(RtlTest, ReadModeOfMissingFileGivesNothing) {
  TempDir dir;
  EXPECT_FALSE(rtl::BufferedFile::create(dir.file("none"), rtl::FileMode::Read, 1024));
}

TEST_F(RtlTest, ManyPagesWithSeeksAndMruEviction) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<char>(i * 7));
  dir.write("b.bin", data);
  auto f = rtl::BufferedFile::create(dir.file("b.bin"), rtl::FileMode::Read, 256);  // 64-byte pages
  ASSERT_TRUE(f);
  // The positions fall in pages 78, 0, 0, 1, 15, 0, 62 and 62, so some reads return to a page used
  // before and others need a new one; 63 and 64 lie on either side of a page boundary.
  for (uint64_t pos : {4999u, 0u, 63u, 64u, 1000u, 2u, 4000u, 3999u}) {
    f->seek(pos);
    EXPECT_EQ(f->readByte(), static_cast<uint8_t>(data[pos])) << pos;
  }
  f->seek(10);
  char buf[300];
  // Bytes 10 to 309 span five 64-byte pages in one call.
  ASSERT_EQ(f->read(buf, 300), 300u);
  EXPECT_EQ(std::string(buf, 300), data.substr(10, 300));
  f->seek(4990);
  EXPECT_EQ(f->read(buf, 300), 10u);
}

TEST_F(RtlTest, TemporaryWriteBeyondEndReadsBackWithZeroGap) {
  TempDir dir;
  std::string name;
  {
    auto t = rtl::BufferedFile::createTemporary(dir.path(), "$$T", 256);
    t->writeString("head");
    t->seek(1000);
    t->writeString("tail");
    for (int i = 0; i < 2000; ++i) t->writeByte(static_cast<uint8_t>(i));  // forces evictions
    t->rewind();
    std::string all = readAll(*t);
    // 4 bytes of head, a gap of 996, 4 of tail and 2000 more make 3004. The gap was never written,
    // yet has to read as zeros and not as old buffer contents.
    ASSERT_EQ(all.size(), 3004u);
    EXPECT_EQ(all.substr(0, 4), "head");
    EXPECT_EQ(all.substr(4, 996), std::string(996, '\0'));
    EXPECT_EQ(all.substr(1000, 4), "tail");
    EXPECT_EQ(static_cast<uint8_t>(all[1004 + 1999]), static_cast<uint8_t>(1999));
    name = t->name();
    EXPECT_NE(name, "$$T");
    EXPECT_TRUE(platform::fileExists(name));
  }
  EXPECT_FALSE(platform::fileExists(name));  // deleted when closed
}

TEST_F(RtlTest, TwoTemporariesWithOnePrefixDoNotShareAFile) {
  TempDir dir;
  auto a = rtl::BufferedFile::createTemporary(dir.path(), "$$KASM.ITR", 64);
  auto b = rtl::BufferedFile::createTemporary(dir.path(), "$$KASM.ITR", 64);
  // The writes alternate, so two temporaries sharing one file would overwrite each other's bytes.
  for (int i = 0; i < 100; ++i) a->writeByte('a'), b->writeByte('b');
  a->rewind();
  b->rewind();
  EXPECT_EQ(readAll(*a), std::string(100, 'a'));
  EXPECT_EQ(readAll(*b), std::string(100, 'b'));
  EXPECT_NE(a->name(), b->name());
}

TEST_F(RtlTest, WriteFileNeverWrittenIsNeverCreated) {
  TempDir dir;
  { auto f = rtl::BufferedFile::create(dir.file("out.obj"), rtl::FileMode::Write, 1024); }
  EXPECT_FALSE(dir.exists("out.obj"));
  {
    auto f = rtl::BufferedFile::create(dir.file("out.obj"), rtl::FileMode::Write, 64);
    f->writeString("0123456789");
    // Values go out low byte first: 0x4241 becomes AB and 0x46454443 becomes CDEF.
    f->writeWord(0x4241);
    f->writeDword(0x46454443);
    // Seeking back does not truncate the file: X replaces the 2, and the 13 bytes after it stay.
    f->seek(2);
    f->writeByte('X');  // patching an earlier byte
  }
  EXPECT_EQ(dir.read("out.obj"), "01X3456789ABCDEF");
}

TEST_F(RtlTest, OutputsAppearWholeOrNotAtAll) {
  TempDir dir;
  // Pages spilled to disk go to a temporary: the name shows the old file
  // until close, and a discarded output leaves it as it was.
  dir.write("keep.obj", "old");
  auto f = rtl::BufferedFile::create(dir.file("keep.obj"), rtl::FileMode::Write, 64);
  for (int i = 0; i < 200; ++i) f->writeByte(1);
  EXPECT_EQ(dir.read("keep.obj"), "old");
  f->discard();
  // The listing covers the whole directory, so a temporary left there would fail this too.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"keep.obj"}));
  EXPECT_EQ(dir.read("keep.obj"), "old");
  // After errors the older file of the name goes, even when nothing reached
  // the disk, and so does the temporary.
  auto g = rtl::BufferedFile::create(dir.file("keep.obj"), rtl::FileMode::Write, 64);
  for (int i = 0; i < 200; ++i) g->writeByte(1);
  g->closeAndDelete();
  EXPECT_TRUE(dir.list().empty());
  dir.write("old.obj", "stale");
  auto h = rtl::BufferedFile::create(dir.file("old.obj"), rtl::FileMode::Write, 64);
  h->writeString("x");
  h->closeAndDelete();
  EXPECT_FALSE(dir.exists("old.obj"));
}

TEST_F(RtlTest, CreatingInAMissingDirectoryAbortsWithTheName) {
  TempDir dir;
  auto f = rtl::BufferedFile::create(dir.file("no/such/x.obj"), rtl::FileMode::Write, 64);
  // A file for writing is made late: create() and this short write succeed, and the missing
  // directory shows only at close().
  f->writeString("x");
  try {
    f->close();
    FAIL() << "no abort";
  } catch (const Aborted& a) {
    EXPECT_EQ(a.kind, rtl::AbortKind::CannotOpen);
    EXPECT_NE(std::string(a.what()).find("x.obj"), std::string::npos);
  }
  auto t2 = rtl::BufferedFile::createTemporary(dir.file("none"), "$$KASM.TMP", 64);
  try {
    t2->ensureCreated();
    FAIL();
  } catch (const Aborted& a) {
    EXPECT_EQ(a.kind, rtl::AbortKind::TemporaryFile);
  }
}

TEST_F(RtlTest, CopyMovesBytesBetweenFiles) {
  TempDir dir;
  std::string data(3000, 'q');
  dir.write("src", data);
  auto src = rtl::BufferedFile::create(dir.file("src"), rtl::FileMode::Read, 512);
  auto dst = rtl::BufferedFile::create(dir.file("dst"), rtl::FileMode::Write, 512);
  // The request exceeds the source, so the copy stops at the source's end and returns the bytes
  // moved.
  EXPECT_EQ(dst->copyFrom(*src, 5000), 3000u);
  dst->close();
  EXPECT_EQ(dir.read("dst"), data);
}

TEST_F(RtlTest, PoolCountsFarBlocksAndNearDirect) {
  long far0 = rtl::farTotal();
  long near0 = rtl::nearTotal();
  void* a = rtl::poolAllocate(3);
  void* b = rtl::poolAllocate(1);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 4);  // rounded to even
  // Far memory is counted by block, so two small requests may add nothing when the current block
  // has room.
  EXPECT_GE(rtl::farTotal() - far0, 0);
  rtl::poolAllocate(64000);  // needs a fresh block
  EXPECT_GE(rtl::farTotal(), 64000);
  void* d = rtl::directAllocate(100);
  EXPECT_EQ(rtl::nearTotal() - near0, 100);
  std::free(d);
  EXPECT_THROW(rtl::poolAllocate(70000), Aborted);  // larger than any block
  EXPECT_NE(rtl::memoryReportLine("initialized").find("initialized : allocated near "), std::string::npos);
}

TEST_F(RtlTest, PoolObjectsAreAlignedForTheirType) {
  struct Wide {
    double d;
    long long n;
  };
  for (int i = 0; i < 50; ++i) {
    // Requests of 2 to 14 bytes leave the next address even but often not a multiple of
    // alignof(Wide), so poolNew() has to pad up to it.
    rtl::poolAllocate(static_cast<size_t>(i % 7) * 2 + 2);  // leaves the pool at any even offset
    Wide* w = rtl::poolNew<Wide>(Wide{1.5, 7});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % alignof(Wide), 0u);
    EXPECT_EQ(w->d, 1.5);
    EXPECT_EQ(w->n, 7);
  }
}

TEST(RtlFormat, NumbersAndNames) {
  EXPECT_EQ(rtl::formatDecimal(42, 5), "   42");
  EXPECT_EQ(rtl::formatDecimal(-7), "-7");
  EXPECT_EQ(rtl::formatHex(0xABC, 5), "  ABC");
  // Hex is signed by default, so -16 prints as -10; the third argument below asks for the 32-bit
  // pattern instead.
  EXPECT_EQ(rtl::formatHex(-16), "-10");
  EXPECT_EQ(rtl::formatHex(-1, 0, true), "FFFFFFFF");
  EXPECT_EQ(rtl::formatHexFixed(0x1F, 4), "001F");
  EXPECT_TRUE(rtl::namesEqual("Start", "START"));
  EXPECT_FALSE(rtl::namesEqual("Start", "START", true));
  // The trail byte 0x61 of a double-byte character is compared unchanged.
  EXPECT_FALSE(rtl::namesEqual("\x83\x61x", "\x83\x41X"));
  EXPECT_TRUE(rtl::namesEqual("\x83\x61x", "\x83\x61X"));
  char n[] = "a\x83\x61z";
  // Works in place on 4 bytes. The 0x61 is a trail byte here, not a letter, and has to survive.
  rtl::upperCaseName(n, 4);
  EXPECT_EQ(std::string(n), "A\x83\x61Z");
  const rtl::StartStamp& s = rtl::startStamp();
  EXPECT_EQ(s.date.size(), 8u);
  EXPECT_EQ(s.time.size(), 8u);
}

TEST(RtlSearch, WildcardFindsFilesOnly) {
  TempDir dir;
  dir.write("A.KLB", "");
  dir.write("b.klb", "");
  dir.write("c.obj", "");
  rtl::FileSearch s;
  std::string name;
  std::vector<std::string> got;
  // first() starts a search and next() continues it, each filling name with the full path, whose
  // directory part is cut off here. The same object can then start another search.
  for (bool ok = s.first(dir.path() + "/*.klb", name); ok; ok = s.next(name)) got.push_back(name.substr(rtl::directoryPartLength(name)));
  EXPECT_EQ(got, (std::vector<std::string>{"A.KLB", "b.klb"}));
  EXPECT_FALSE(s.first(dir.path() + "/*.zzz", name));
}

}  // namespace
