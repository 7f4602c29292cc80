/*
 * Checks a layer that takes DOS-style names, with backslashes, drive letters and Shift-JIS bytes,
 * on a POSIX host. The path, wildcard and option tests feed literal strings through the calls,
 * while the tests that need real files make them in a TempDir of their own. No test depends on
 * what another leaves behind, so their order is free.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/args.h"
#include "platform/dirlist.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/support/testsupport.h"

using testsupport::TempDir;

// Byte 5 of the name is 0x5C but belongs to the character begun by 0x95 at byte 4, so the last
// real separator is at byte 3 and the directory part is 4 bytes long.
TEST(Path, BothSeparatorsButNotSjisTrailBytes) {
  // 0x95 0x5C is one Shift-JIS character whose trail byte is a backslash.
  const std::string sjisName = "dir\\\x95\x5Cx.c";
  EXPECT_EQ(platform::toHostPath("a\\b/c.c"), "a/b/c.c");
  EXPECT_EQ(platform::toHostPath(sjisName), "dir/\x95\x5Cx.c");
  EXPECT_EQ(platform::directoryPartLength(sjisName), 4u);
  EXPECT_EQ(platform::directoryPartLength("c:foo"), 2u);
  EXPECT_EQ(platform::fileNamePart("8086\\small\\std.klb"), "std.klb");
  EXPECT_FALSE(platform::isSeparatorAt(sjisName, 5));
  EXPECT_TRUE(platform::isSeparatorAt(sjisName, 3));
}

TEST(Path, Extensions) {
  // A dot starts an extension only in the last path component and not as its first character, so
  // dir.x/hello and .profile both gain .obj.
  struct Case {
    const char* path;
    const char* replaced;
    const char* defaulted;
  } cases[] = {
      {"hello.c", "hello.obj", "hello.c"},
      {"dir.x/hello", "dir.x/hello.obj", "dir.x/hello.obj"},
      {"a.b.c", "a.b.obj", "a.b.c"},
      {".profile", ".profile.obj", ".profile.obj"},
      {"sub\\name", "sub\\name.obj", "sub\\name.obj"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(platform::replaceExtension(c.path, ".obj"), c.replaced) << c.path;
    EXPECT_EQ(platform::defaultExtension(c.path, ".obj"), c.defaulted) << c.path;
  }
  // An empty directory stays empty, since a lone slash would turn a relative name into one at the
  // root.
  EXPECT_EQ(platform::withTrailingSeparator("lib"), "lib/");
  EXPECT_EQ(platform::withTrailingSeparator("lib\\"), "lib\\");
  EXPECT_EQ(platform::withTrailingSeparator(""), "");
}

TEST(Wildcard, Matching) {
  // A pattern has to use up the whole name, whatever the case of the letters. A final .* also
  // matches a name without a dot, so std*.* takes stdio.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.obj", "A.OBJ", true},   {"*.obj", "a.obj.bak", false}, {"?.c", "ab.c", false},
      {"??.c", "ab.c", true},     {"*.*", "noext", true},        {"std*.*", "stdio", true},
      {"*", ".x", true},          {"a*b*c", "axxbyyc", true},    {"a*b*c", "axxbyy", false},
      {"?", "\x95\x5C", true},  // a Shift-JIS pair is one character
  };
  for (auto& c : cases) EXPECT_EQ(platform::wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// The files are written out of order to show the sort, and the directory d.obj fits the pattern,
// so its kind alone keeps it out.
TEST(DirList, SortedSkipsDirectoriesAndDotFiles) {
  TempDir dir;
  for (const char* n : {"b.obj", "a.obj", "c.txt", ".hidden.obj"}) dir.write(n, "x");
  ASSERT_EQ(::mkdir(dir.file("d.obj").c_str(), 0755), 0);
  auto found = platform::listMatching(dir.path() + "\\*.OBJ");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], dir.path() + "\\a.obj");
  EXPECT_EQ(found[1], dir.path() + "\\b.obj");
}

TEST(File, DirectoryDoesNotOpenAndIdentityComparesInodes) {
  TempDir dir;
  // POSIX open() accepts a directory for reading, so the refusal has to come from File::open.
  EXPECT_FALSE(platform::File::open(dir.path(), platform::OpenMode::Read).isOpen());
  dir.write("a.c", "int x;");
  ASSERT_EQ(::symlink(dir.file("a.c").c_str(), dir.file("b.c").c_str()), 0);
  EXPECT_TRUE(platform::sameFile(dir.file("a.c"), dir.path() + "/./b.c"));
  dir.write("c.c", "int x;");
  EXPECT_FALSE(platform::sameFile(dir.file("a.c"), dir.file("c.c")));
  EXPECT_FALSE(platform::sameFile(dir.file("a.c"), dir.file("missing.c")));
}

TEST(File, UniqueNamesDoNotCollide) {
  TempDir dir;
  std::string a, b;
  auto fa = platform::File::createUnique(dir.path(), "$$KASM.", &a);
  auto fb = platform::File::createUnique(dir.path(), "$$KASM.", &b);
  ASSERT_TRUE(fa.isOpen());
  ASSERT_TRUE(fb.isOpen());
  EXPECT_NE(a, b);
  EXPECT_TRUE(fa.writeAll("abc", 3));
  EXPECT_EQ(fa.size(), 3);
}

TEST(Args, SlashFileNames) {
  TempDir dir;
  dir.write("t.c", "");
  EXPECT_TRUE(platform::isSlashFileName(dir.file("t.c")));
  EXPECT_FALSE(platform::isSlashFileName(dir.path()));
  EXPECT_FALSE(platform::isSlashFileName("/nonexistent-option"));
  EXPECT_FALSE(platform::isSlashFileName("t.c"));
}

TEST(Args, OptionsAndPaths) {
  // The valid flag does not decide alone: /data/t.asm is a path although the program would accept
  // it as an option, and /nosuch is an option although it would not.
  struct Case {
    const char* arg;
    bool valid;  // what the program says of it as an option
    bool option;
  };
  const Case cases[] = {
      {"-fo/tmp/x.obj", true, true},   // '-' always starts an option
      {"/fox.obj", true, true},
      {"/nosuch", false, true},        // a bad option, reported as one
      {"/data/t.asm", true, false},    // a second '/': a path
      {"/home/u/new.klb", false, false},
      {"/bin", false, true},           // a directory is no file name
      {"--", false, false},
      {"t.c", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::isOptionArgument(c.arg, c.valid), c.option) << c.arg;
}

TEST(Args, DefaultExtensionOnlyForNamesThatDoNotExist) {
  TempDir dir;
  dir.write("prog", "");
  // An existing prog keeps its bare name. Both other and x.c are absent, but x.c already has an
  // extension.
  EXPECT_EQ(platform::nameWithDefaultExtension(dir.file("prog"), ".asm"), dir.file("prog"));
  EXPECT_EQ(platform::nameWithDefaultExtension(dir.file("other"), ".asm"), dir.file("other.asm"));
  EXPECT_EQ(platform::nameWithDefaultExtension(dir.file("x.c"), ".asm"), dir.file("x.c"));
}
