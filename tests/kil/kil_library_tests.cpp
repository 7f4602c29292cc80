// The librarian and the linker's library search: building .klb files,
// default-library comments, the library path from KILOBJ, KCLIB and /l,
// directory scans, sweeps, and the /pf and /pfl lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <thread>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

// A module with segment CODE_<name> defining publics and needing externals.
std::string member(const std::string& name, std::initializer_list<std::string_view> publics,
                   std::initializer_list<std::string_view> externs, std::initializer_list<std::string> extra = {}) {
  // Publics get the offsets 0, 1, 2 and so on in the order given, inside a segment of 4 bytes.
  std::vector<std::pair<std::string_view, unsigned>> pubs;
  unsigned at = 0;
  for (auto p : publics) pubs.emplace_back(p, at++);
  Bytes pub;
  // Group index 0 and segment index 1 place the names in CODE_<name>; the index 0 after each
  // offset is the type.
  pub.index(0).index(1);
  for (auto& [n, off] : pubs) pub.name(n).w(off).index(0);
  std::string m = record(0x80, Bytes().name(name)) + lnames({"", "CODE_" + name, "CODE"}) + segdef(0x28, 4, 2, 3);
  // The extra records come after the segment and before the externals. Publics are written ahead
  // of the data, because the library search does not find names that follow it.
  for (auto& e : extra) m += e;
  // An empty list writes no record at all, so a member can be without externals or publics.
  if (externs.size()) m += extdef(externs);
  if (publics.size()) m += record(0x90, pub);
  m += ledata(1, 0, name.substr(0, 1));
  // The zero byte in the closing record means no start address. Programs made from such members
  // therefore get the entry point warning.
  return m + record(0x8A, Bytes{0});
}

// The module has no segment, just names to be resolved, so whatever is linked beyond it was pulled
// in by the search. Having neither stack nor entry point, it causes warnings, which several tests
// cut off at the first 警告.
std::string mainModule(std::initializer_list<std::string_view> externs, std::initializer_list<std::string> comments = {}) {
  std::string m = record(0x80, Bytes().name("main"));
  for (auto& c : comments) m += c;
  return m + extdef(externs) + record(0x8A, Bytes{0});
}

TEST(Librarian, CreatesListsExtractsAndEditsLibraries) {
  TempDir dir;
  std::string a = member("a", {"fa", "ga"}, {}), b = member("b", {"fb"}, {}), c = member("c", {"fc"}, {});
  dir.write("a.obj", a);
  dir.write("b.obj", b);
  dir.write("c.obj", c);
  // The first name is the library and gets .klb; the others are members and get .obj. The listing
  // of /l is printed after the library has been written.
  auto r = klib(dir, {"lib", "a", "b.obj", "/l"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, sjis("Kestrel Librarian 32bit Version 2.13\n\nライブラリファイル lib.klb を作成しました.\n") +
                       "a.obj\n    fa\n    ga\nb.obj\n    fb\n");
  // The layout is k1, then for each member a 32-bit length, the name with its NUL, and the module,
  // and at the end a length of zero. The length counts name and NUL too: a.obj and its NUL take 6
  // bytes, hence 6 + a.size().
  Bytes expected;
  expected.b('k').b('1').d(6 + a.size()).raw("a.obj").b(0).raw(a).d(6 + b.size()).raw("b.obj").b(0).raw(b).d(0);
  EXPECT_EQ(dir.read("lib.klb"), expected.str());

  // Adding a member that exists is an error and leaves the library alone.
  dir.write("A.OBJ", a);  // member names compare without regard to case
  // c would be a valid new member, but the clash over A.OBJ refuses the whole update, so c is not
  // added either.
  r = klib(dir, {"lib", "c", "A.OBJ", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("エラー B.2041 : メンバ「A.OBJ」は既にライブラリにあります.\n"));
  EXPECT_EQ(dir.read("lib.klb"), expected.str());

  // Replace, delete, extract; the order of the others is kept.
  dir.write("a.obj", member("a", {"fa2"}, {}));
  // One run adds c, replaces a and deletes b. The replaced member stays in its old place, so the
  // listing below shows a before c.
  ASSERT_EQ(klib(dir, {"lib", "c", "/ra", "/db.obj", "/nologo"}).exitCode, 0);
  r = klib(dir, {"lib", "/l", "/nologo", "/xc.obj"});
  EXPECT_EQ(r.out, "a.obj\n    fa2\nc.obj\n    fc\n");
  EXPECT_EQ(dir.read("c.obj"), c);

  // The message repeats the name as typed, without the .obj that a member name would have.
  r = klib(dir, {"lib", "/dnone", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("エラー B.2040 : メンバ「none」はライブラリにありません.\n"));

  // /c starts anew.
  ASSERT_EQ(klib(dir, {"lib", "b", "/c", "/nologo"}).exitCode, 0);
  EXPECT_EQ(klib(dir, {"lib", "/l", "/nologo"}).out, "b.obj\n    fb\n");
}

TEST(Librarian, RejectsWhatIsNoObjectOrLibrary) {
  TempDir dir;
  dir.write("x.obj", "garbage");
  dir.write("bad.klb", "k2");
  // A bad module is fatal before anything is written, so no empty lib.klb may be left.
  auto r = klib(dir, {"lib", "x", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー B.1009 : 「x.obj」はオブジェクトファイルではありません.\n"));
  EXPECT_FALSE(dir.exists("lib.klb"));
  r = klib(dir, {"bad", "/l", "/nologo"});
  EXPECT_EQ(r.out, sjis("中断エラー B.1040 : 「bad.klb」はライブラリファイルではありません.\n"));
  r = klib(dir, {"lib", "/z"});
  EXPECT_EQ(r.out, sjis("中断エラー B.1002 : 不正なオプション「/z」があります.\n"));
  r = klib(dir, {"/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  // 22 is the length of the expected text. A command line without a library name prints the usage
  // and ends with 2.
  EXPECT_EQ(r.out.substr(0, 22), "usage > klib <library>");
}

// A member length of 80000000h or more, or one past the end of the file,
// damages the library: klib neither lists it as empty nor rewrites it
// without the members it could not read, and kil reports it.
TEST(Librarian, DamagedLengthsAreNoEndOfTheLibrary) {
  // The module defines x and the links below ask for y, so the search cannot stop at the intact
  // first member and has to go on to the damaged spot.
  std::string m = member("m", {"x"}, {});
  Bytes huge, past, noEnd;
  // The first member is intact and the length of the second is 80000000h, which is negative when
  // read as a signed number and could pass for the end.
  huge.b('k').b('1').d(6 + m.size()).raw("m.obj").b(0).raw(m).d(0x80000000u).raw("m2.obj").b(0).raw(m).d(0);
  // A length of 200 is more than the bytes that are left in the file.
  past.b('k').b('1').d(6 + m.size()).raw("m.obj").b(0).raw(m).d(200).raw("m2.obj").b(0).raw(m).d(0);
  // Here the members are fine, but the zero length that closes a library is absent.
  noEnd.b('k').b('1').d(6 + m.size()).raw("m.obj").b(0).raw(m);
  for (const Bytes* lib : {&huge, &past, &noEnd}) {
    TempDir dir;
    dir.write("d.klb", lib->str());
    dir.write("n.obj", member("n", {"y"}, {}));
    auto r = klib(dir, {"d", "/l", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, sjis("中断エラー B.1040 : 「d.klb」はライブラリファイルではありません.\n"));
    r = klib(dir, {"d", "n", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    // Adding n must fail without touching the file; a rewrite would drop the members behind the
    // damage for good.
    EXPECT_EQ(dir.read("d.klb"), lib->str());
    dir.write("main.obj", mainModule({"y"}));
    r = kil(dir, {"main", "/ld.klb", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    // For the library without its closing zero the linker is held to exit code 2 alone, not to
    // this message.
    if (lib != &noEnd) {
      EXPECT_EQ(r.out, sjis("中断エラー L.1032 : 「d.klb」はライブラリファイルではありません.\n"));
    }
  }
}

TEST(Librarian, ListingALibraryThatIsNotThereIsAnError) {
  TempDir dir;
  // A library that is absent is created when members are given, but listing must not create one,
  // so the folder stays empty.
  auto r = klib(dir, {"nope.klb", "/l", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー B.1005 : ファイル「nope.klb」をオープンできません.\n"));
  EXPECT_TRUE(dir.list().empty());
}

// Parallel updates of one library (make -j rules) take turns: no member is
// lost.
TEST(Librarian, ParallelUpdatesKeepEveryMember) {
  TempDir dir;
  constexpr int kRuns = 12;
  for (int i = 0; i < kRuns; ++i) dir.write("m" + std::to_string(i) + ".obj", member("m" + std::to_string(i), {}, {}));
  std::vector<std::thread> runs;
  std::vector<int> codes(kRuns, -1);
  for (int i = 0; i < kRuns; ++i) {
    // /r on a member that is not there yet adds it. No library exists at the start, so the runs
    // also compete to create it.
    runs.emplace_back([&, i] { codes[i] = klib(dir, {"shared.klb", "/rm" + std::to_string(i) + ".obj", "/nologo"}).exitCode; });
  }
  for (std::thread& t : runs) t.join();
  for (int c : codes) EXPECT_EQ(c, 0);
  std::string listing = klib(dir, {"shared", "/l", "/nologo"}).out;
  // The name is searched up to the line end together with .obj, so m1 is not found by way of m10
  // or m11.
  for (int i = 0; i < kRuns; ++i) EXPECT_NE(listing.find("m" + std::to_string(i) + ".obj\n"), std::string::npos) << i;
}

TEST(LibrarySearch, MissingLibrariesAreNamedWhenNamesStayUnresolved) {
  TempDir dir;
  dir.write("main.obj", mainModule({"fa"}, {coment(0x9F, "gone.klb")}));
  // One library is named by /l and the other by a default-library comment in the module. Both are
  // reported because fa stays unresolved.
  auto r = kil(dir, {"main", "/lnone.klb", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  std::string out = testsupport::fromSjis(r.out);
  EXPECT_NE(out.find("警告   L.3018 : ライブラリ「none.klb」が見つかりません."), std::string::npos) << out;
  EXPECT_NE(out.find("ライブラリ「gone.klb」が見つかりません."), std::string::npos) << out;
  EXPECT_NE(out.find("未解決の外部参照名「fa」"), std::string::npos) << out;
}

TEST(Librarian, MovesPublicsBeforeTheDataSoTheSearchSeesThem) {
  TempDir dir;
  // The publics follow the data with a comment record in between, which they can be moved across.
  // In stuck an external definition stands in between, and there the expected result is a warning.
  std::string late = record(0x80, Bytes().name("late")) + lnames({"", "S", "CODE"}) + segdef(0x28, 1, 2, 3) +
                     ledata(1, 0, "L") + record(0x88, Bytes().b(0).b(0x77)) + pubdef(0, 1, {{"late_sym", 0}}) +
                     record(0x8A, Bytes{0});
  std::string stuck = record(0x80, Bytes().name("stuck")) + lnames({"", "S", "CODE"}) + segdef(0x28, 1, 2, 3) +
                      ledata(1, 0, "T") + extdef({"other"}) + pubdef(0, 1, {{"stuck_sym", 0}}) + record(0x8A, Bytes{0});
  dir.write("late.obj", late);
  dir.write("stuck.obj", stuck);
  auto r = klib(dir, {"lib", "late", "stuck", "/nologo"});
  // Publics that cannot be moved are a warning, so the library is still written and the exit code
  // stays 0.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告   B.3040 : モジュール「stuck.obj」のパブリック名がデータの後にあるのでライブラリ検索で見つかりません.\n"));
  dir.write("main.obj", mainModule({"late_sym"}));
  // Finding late_sym through the search shows that the stored copy of late.obj has its publics
  // ahead of the data.
  auto k = kil(dir, {"main", "/llib.klb", "/pf", "/nologo"});
  EXPECT_EQ(k.out, sjis("結合ファイル : lib.klb: late.obj\n") +
                       sjis("警告   L.3000 : スタックセグメントがありません.\n警告   L.3001 : エントリポイントがありません.\n"));
}

TEST(LibrarySearch, DefaultLibrariesAlongThePath) {
  TempDir dir;
  ::mkdir(dir.file("env1").c_str(), 0700);
  ::mkdir(dir.file("env2").c_str(), 0700);
  ::mkdir(dir.file("env2/sub").c_str(), 0700);
  dir.write("a.obj", member("a", {"fa"}, {}));
  dir.write("b.obj", member("b", {"fb"}, {}));
  ASSERT_EQ(klib(dir, {"env2/sub/std.klb", "a", "b"}).exitCode, 0);
  dir.write("main.obj", mainModule({"fa", "fb"}, {coment(0x9F, "sub\\std.klb")}));
  // KILOBJ's entry comes first but has nothing; KCLIB's has the library
  // under the DOS-style name of the comment.
  auto r = kil(dir, {"main", "/pf", "/pfl", "/nologo"}, {{"KILOBJ", "env1;;"}, {"KCLIB", "env2"}});
  // Each member is announced by the name that caused it and then by its file. The path is printed
  // with backslashes throughout, including the part that came from KCLIB. The warnings after these
  // lines are cut off.
  EXPECT_EQ(r.out.substr(0, r.out.find(sjis("警告"))),
            sjis("ライブラリによる参照の解決 : fa\n結合ファイル : env2\\sub\\std.klb: a.obj\n"
                 "ライブラリによる参照の解決 : fb\n結合ファイル : env2\\sub\\std.klb: b.obj\n"));
  // Without a library path the comment alone searches nothing.
  r = kil(dir, {"main", "/nologo"});
  EXPECT_NE(r.out.find(sjis("未解決の外部参照名「fa」")), std::string::npos);
  EXPECT_EQ(r.exitCode, 2);
}

TEST(LibrarySearch, SlashLNamesAFileAndADirectoryIsScanned) {
  TempDir dir;
  ::mkdir(dir.file("objs").c_str(), 0700);
  // zz.obj is written before aa.obj and is needed only through aa, so the expected order follows
  // from the references.
  dir.write("objs/zz.obj", member("zz", {"fz"}, {}));
  dir.write("objs/aa.obj", member("aa", {"fa"}, {"fz"}));
  // This file defines fa as well and sorts before aa.obj, so it would be the one linked if names
  // with a leading dot were scanned.
  dir.write("objs/.hidden.obj", member("hh", {"fa"}, {}));
  dir.write("objs/notes.txt", "not an object");
  dir.write("main.obj", mainModule({"fa"}));
  auto r = kil(dir, {"main", "/lobjs", "/pf", "/nologo", "/m"});
  EXPECT_EQ(r.out.substr(0, r.out.find(sjis("警告"))),
            sjis("結合ファイル : objs\\aa.obj\n結合ファイル : objs\\zz.obj\n"));
}

TEST(LibrarySearch, MemberOrderAcrossSweeps) {
  TempDir dir;
  // m2 needs x3 (a later member: same walk) and x1 (an earlier member: next sweep).
  dir.write("m1.obj", member("m1", {"x1"}, {}));
  dir.write("m2.obj", member("m2", {"x2"}, {"x3", "x1"}));
  dir.write("m3.obj", member("m3", {"x3"}, {}));
  ASSERT_EQ(klib(dir, {"l", "m1", "m2", "m3"}).exitCode, 0);
  // Only x2 is wanted at first, so the first walk passes over m1, takes m2 and then m3 for x3. m1
  // comes in on the second sweep, which makes it last in the output although it is first in the
  // library.
  dir.write("main.obj", mainModule({"x2"}));
  auto r = kil(dir, {"main", "/ll.klb", "/pf", "/nologo"});
  EXPECT_EQ(r.out.substr(0, r.out.find(sjis("警告"))),
            sjis("結合ファイル : l.klb: m2.obj\n結合ファイル : l.klb: m3.obj\n結合ファイル : l.klb: m1.obj\n"));
}

TEST(LibrarySearch, FilesThatAreNoLibrariesContributeNothing) {
  TempDir dir;
  std::string m = member("m", {"x"}, {});
  Bytes wrongMagic, endsEarly;
  // Both files hold a module that defines x, but one starts with k2 and the other has a zero
  // length ahead of the member. The linker treats them as having nothing to offer, so the error is
  // the unresolved name (L.2000), not a damaged library as with bad lengths.
  wrongMagic.b('k').b('2').d(6 + m.size()).raw("m.obj").b(0).raw(m).d(0);
  endsEarly.b('k').b('1').d(0).d(6 + m.size()).raw("m.obj").b(0).raw(m);
  dir.write("w.klb", wrongMagic.str());
  dir.write("e.klb", endsEarly.str());
  dir.write("main.obj", mainModule({"x"}));
  for (const char* lib : {"/lw.klb", "/le.klb"}) {
    auto r = kil(dir, {"main", lib, "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("2000"), std::string::npos);
  }
  Bytes badName;
  // The length 10 covers 4 bytes of name and NUL and leaves 6 for the module. The expected message
  // has no file name in front, unlike the one for an object given on the command line.
  badName.b('k').b('1').d(10).raw("ab\xFF").b(0).raw(m);
  dir.write("b.klb", badName.str());
  auto r = kil(dir, {"main", "/lb.klb", "/nologo"});
  EXPECT_EQ(r.out, sjis("中断エラー L.1009 : オブジェクトファイルではありません.\n"));
}


TEST(Librarian, WrittenFilesAndMemberNamesFromOutside) {
  TempDir dir;
  dir.write("a.obj", member("a", {"fa"}, {}));
  ASSERT_EQ(klib(dir, {"lib", "a", "/nologo"}).exitCode, 0);
  // The library gets the permissions of any new file, not the private ones
  // of the temporary name it is written under.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("lib.klb").c_str(), &st), 0);
  // 0666 with the bits of the mask cleared: a mask of 022 gives 0644. The mask was read above by
  // setting 0 and putting the old value back, since umask has no way to read without setting.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // A member whose name is a path is never extracted outside the current
  // directory.
  std::string m = member("m", {"x"}, {});
  for (const char* name : {"../evil.obj", "sub/evil.obj", ".."}) {
    SCOPED_TRACE(name);
    Bytes lib;
    // The length is computed for each name, so the library itself is well formed and the name is
    // the sole reason to refuse the extraction.
    lib.b('k').b('1').d(static_cast<uint32_t>(std::strlen(name) + 1 + m.size())).raw(name).b(0).raw(m).d(0);
    dir.write("odd.klb", lib.str());
    auto r = klib(dir, {"odd", std::string("-x") + name, "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, sjis(std::string("エラー B.2042 : メンバ名「") + name + "」はファイル名に使えません.\n"));
  }
  // Only odd.klb was added by the loop: no sub folder and no evil.obj appeared here.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.obj", "lib.klb", "odd.klb"}));

  // Response files of the librarian have the same nesting limit as those of the linker, reported
  // with its own B code.
  dir.write("loop.rsp", "@loop.rsp");
  auto r = klib(dir, {"lib", "@loop.rsp"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー B.1017 : 式などの表現の入れ子が深すぎます.\n"));
}

}  // namespace
