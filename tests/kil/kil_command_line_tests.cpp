// The linker's command line: help screens, options and their errors,
// response files, file naming, exit codes, and the files a run leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

// The text every whole-output comparison would start with if the banner were printed. Here it is
// expected on the first help screen alone: /? and errors found while the options are read come out
// without it, even when /nologo is not given.
const char* const kBanner = "Kestrel Linker 32bit Version 2.13\n\n";

TEST(CommandLine, FirstHelpScreenWithoutObjectFiles) {
  TempDir dir;
  auto r = kil(dir, {});
  // Giving no object file counts as a failure, so this help screen ends with 2, while the same
  // kind of text asked for with /? ends with 0.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis(std::string(kBanner) +
                        "usage > kil <obj>... [/<option>...]\n\n"
                        "<obj>       オブジェクトファイル名. (複数可)\n"
                        "/b[<addr>]  BIN 形式ファイル（ﾊﾞｲﾅﾘｲﾒｰｼﾞ）を作成する.\n"
                        "/c          COM 形式実行ファイルを作成する.\n"
                        "/e<file>    作成する実行ファイル名を指定する.\n"
                        "/l<path>    自動選択オブジェクトファイルを指定する.\n"
                        "/m[<file>]  マップファイルを作成する.\n"
                        "/nologo     画面表示を最小限にする.\n"
                        "/u          大文字と小文字を区別する.\n"
                        "/y          使用メモリを節約する.\n"
                        "/?          このほかのオプションを表示する.\n"));
}

TEST(CommandLine, SecondHelpScreenWithoutBanner) {
  TempDir dir;
  // No a.obj is written to the folder. Exit code 0 and the help text alone show that /? ends the
  // run before a missing object can become an error.
  auto r = kil(dir, {"a.obj", "/?"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("/32         64KB 超のセグメントを許可する.\n"
                        "/amin<hex>  EXE ファイルの MINALLOC 値を指定する. (～ FFFF)\n"
                        "/amax<hex>  EXE ファイルの MAXALLOC 値を指定する. (～ FFFF)\n"
                        "/b[<addr>]  BIN 形式ファイル（ﾊﾞｲﾅﾘｲﾒｰｼﾞ）を作成する.\n"
                        "/d,/dosseg  セグメントを一定の順序で並べる. (DOSSEG 文と同等)\n"
                        "/h          最小の EXE 形式実行ファイルを作成する.\n"
                        "/hex        インテル HEX ファイルを作成する.\n"
                        "/pf         リンクした自動選択オブジェクトファイルの名前を表示する.\n"
                        "/pfl        自動選択オブジェクトをリンクする原因となった名前を表示する.\n"
                        "/r          警告が発生したとき戻り値 1 で OS に戻る. (デフォルトは 0)\n"
                        "/re0        エラーが発生したとき戻り値 0 で OS に戻る. (デフォルトは 2)\n"
                        "/rl         拡張リニアアドレスレコードを優先的に使用 (HEX ファイル作成時)\n"
                        "/s<seg>=[<addr>][:<place>]\n"
                        "            セグメント <seg> をアドレス <addr> にあるものとしてコードを生成し,\n"
                        "            アドレス <place> に配置する.(HEX ファイル作成時)\n"
                        "/tsd<num>   追加スタック サイズを指定する.\n"
                        "/ue         未解決の外部参照があっても実行ファイルを作成する.\n"
                        "/v          使用メモリ量を表示する.\n"));
  EXPECT_FALSE(dir.exists("a.exe"));
}

// 51 library path entries, one more than the list holds.
std::vector<std::string> tooManyLibraryPaths() {
  // The paths need not exist, because the count alone has to stop the run. The loop gives /llib0
  // to /llib50.
  std::vector<std::string> args = {"a"};
  for (int i = 0; i < 51; ++i) args.push_back("/llib" + std::to_string(i));
  return args;
}

TEST(CommandLine, InvalidOptionsAreFatal) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // Numeric limits are tried from just outside: 10000 hex is one more than FFFF, for /amax and for
  // the address in /sX=. L.1030 quotes the text after the option letters (12x), whereas L.1002
  // quotes the option as typed, with its own / or - and its own case.
  const Case cases[] = {
      {{"/vx"}, "中断エラー L.1002 : 不正なオプション「/vx」があります.\n"},
      {{"-CX"}, "中断エラー L.1002 : 不正なオプション「-CX」があります.\n"},
      {{"/pfx"}, "中断エラー L.1002 : 不正なオプション「/pfx」があります.\n"},
      {{"/q"}, "中断エラー L.1002 : 不正なオプション「/q」があります.\n"},
      {{"/tsd12x"}, "中断エラー L.1030 : 数値が正しくありません(12x).\n"},
      {{"/b12345"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/bxyz"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/amin"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/amax10000"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/sX"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/s=10"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/sX=10000"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/sX=10;"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/sX=10:"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"/sX=:12G"}, "中断エラー L.1023 : オプションが不正です.\n"},
      {{"a", "/c", "/hex", "/nologo"}, "中断エラー L.1021 : オプションの組み合わせが不正です.\n"},
      {{"a", "/b", "/hex", "/nologo"}, "中断エラー L.1021 : オプションの組み合わせが不正です.\n"},
      {{"a", "/e" + std::string(257, 'n'), "/nologo"}, "中断エラー L.1003 : ファイル名が長すぎます.\n"},
      {tooManyLibraryPaths(), "中断エラー L.1020 : ライブラリパス名の数が多すぎます.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Each case gets a new folder, so the listing below can show that a rejected command line
    // leaves neither an output nor a temporary file, and that a.obj stays.
    TempDir dir;
    dir.write("a.obj", exitCodeProgram(0));
    auto r = kil(dir, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, sjis(c.out));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"a.obj"});
  }
}

TEST(CommandLine, ValidOptionForms) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(0));
  // Option names are taken in either case and with / or -. The parts of /s may be words instead of
  // addresses (next, NO, Ff) or both be left out, as in /sZ=, and /e may stand without a file
  // name.
  for (std::vector<std::string> args : {std::vector<std::string>{"a", "/sX=next:NO", "/SY=Ff:1230", "/sZ=", "/AMIN10"},
                                        {"a", "-Dosseg", "-Y", "/Re0", "/nologo2", "/32", "/ue", "/e"}}) {
    auto r = kil(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
  }
}

TEST(CommandLine, ResponseFilesNestAndSeparateTokens) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(5));
  // TAB, CR LF, Ctrl-Z and the full-width space separate tokens.
  dir.write("inner.rsp", std::string("/h\x1A/mout.map\r\n\x81\x40/nologo", 23));
  // The nested file is expanded in place, and reading goes on after it: /ex still counts and names
  // the program x.exe, while /h, /mout.map and /nologo come from inner.rsp.
  dir.write("outer.rsp", "a\t@inner.rsp /ex");
  auto r = kil(dir, {"@outer.rsp"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // An empty output proves that /nologo was split off from the full-width space in front of it;
  // otherwise the banner or an option error would show.
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(dir.exists("x.exe"));
  EXPECT_TRUE(dir.exists("out.map"));
  EXPECT_EQ(runFast(dir.file("x.exe")).exitCode, 5);

  // A file that includes itself has to run into the nesting limit and end with a fatal error
  // instead of looping without end.
  dir.write("self.rsp", "@self.rsp");
  r = kil(dir, {"a", "@self.rsp"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1017 : 式などの表現の入れ子が深すぎます.\n"));

  r = kil(dir, {"a", "@missing.rsp"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1005 : ファイル「missing.rsp」をオープンできません.\n"));
}

TEST(CommandLine, FileNamesFromTheStem) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  dir.write("b.lib", module("b", {}));  // given as an object module: the extension is kept
  // The semicolon after b.lib is not part of the name, since the file on disk is b.lib. The
  // outputs take their stem from the first object, a, and not from b.
  auto r = kil(dir, {"a", "b.lib;", "/m", "/nologo"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(dir.exists("a.exe"));
  EXPECT_TRUE(dir.exists("a.map"));
  EXPECT_NE(dir.read("a.map").find("map file of a.exe"), std::string::npos);

  ASSERT_EQ(kil(dir, {"a", "/ex.com", "/nologo"}).exitCode, 0);
  EXPECT_EQ(dir.read("x.com").substr(0, 2), "MZ");  // an EXE image without /c
  EXPECT_EQ(runFast(dir.file("x.com")).exitCode, 1);
  ASSERT_EQ(kil(dir, {"a", "/esub.d/y", "/m", "/nologo"}).exitCode != 0, true);  // no such folder
  // The program cannot be created in the absent folder, and the map must not turn up in the
  // current folder under the bare stem either.
  EXPECT_FALSE(dir.exists("y.map"));
}

TEST(CommandLine, OptionGivenTwiceWarns) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  // The first of two equal options wins: /ep beats /eq, and the plain /m beats /mz, so the map
  // takes the stem of the program and becomes p.map. Each repeat gives one warning, and /r turns
  // these warnings into exit code 1.
  auto r = kil(dir, {"a", "/ep", "/eq", "/m", "/mz", "/nologo", "/r"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, sjis("警告   L.3006 : ２回以上指定されたオプションがあります.\n"
                        "警告   L.3006 : ２回以上指定されたオプションがあります.\n"));
  EXPECT_TRUE(dir.exists("p.map"));
  EXPECT_EQ(runFast(dir.file("p.exe")).exitCode, 1);
}

TEST(CommandLine, MemoryReportLines) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  auto r = kil(dir, {"a", "/v", "/nologo"});
  ASSERT_EQ(r.exitCode, 0);
  // Each search starts where the previous stage was found, so the loop checks the order of the
  // four stages as well as their presence.
  size_t at = 0;
  for (const char* stage : {"initialized", "pass one done", "pass two done", "file generated"}) {
    at = r.out.find(std::string(stage) + " : allocated near ", at);
    ASSERT_NE(at, std::string::npos) << stage << "\n" << r.out;
    EXPECT_NE(r.out.find(" bytes memory\n", at), std::string::npos);
  }
}

TEST(Failures, FatalErrorsDeleteOutputsAndSlashRe0ExitsWithZero) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  dir.write("bad.obj", "not an object");
  // The good module comes first, so the link is already under way when bad.obj turns out to be no
  // object file.
  auto r = kil(dir, {"a", "bad", "/m", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1009 : bad.obj : オブジェクトファイルではありません.\n"));
  EXPECT_FALSE(dir.exists("a.exe"));
  EXPECT_FALSE(dir.exists("a.map"));
  // /re0 changes the exit code and nothing else: the failed link still leaves no program behind.
  r = kil(dir, {"a", "bad", "/m", "/nologo", "/re0"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(dir.exists("a.exe"));
  r = kil(dir, {"a", "missing", "/nologo"});
  EXPECT_EQ(r.out, sjis("中断エラー L.1005 : ファイル「missing.obj」をオープンできません.\n"));
}

TEST(Failures, FilesThisRunDidNotWriteAreLeftAlone) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  dir.write("bad.obj", module("bad", {}).substr(0, 5));  // ends inside THEADR
  dir.write("keep.map", "someone's map");
  dir.write("a.exe", "an older program");
  // The truncated module stops the link while the objects are being read. The older files must
  // keep their contents, not just their names, so the texts are compared.
  auto r = kil(dir, {"a", "bad", "/mkeep.map", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(dir.read("keep.map"), "someone's map");
  EXPECT_EQ(dir.read("a.exe"), "an older program");
  // An error in pass two, when the outputs have been opened, and a program
  // that cannot be created (a folder of its name) leave them alone too.
  dir.write("use.obj", module("use", {extdef({"missing"})}));
  r = kil(dir, {"a", "use", "/mkeep.map", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(dir.read("keep.map"), "someone's map");
  EXPECT_EQ(dir.read("a.exe"), "an older program");
  ::mkdir(dir.file("b.exe").c_str(), 0700);
  // The map's own name could be written here, yet it must stay as it was because the program it
  // belongs to cannot be created.
  r = kil(dir, {"a", "/eb.exe", "/mkeep.map", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1005 : ファイル「b.exe」をオープンできません.\n"));
  EXPECT_EQ(dir.read("keep.map"), "someone's map");
}

TEST(Failures, NoOutputMayBeAnInput) {
  TempDir dir;
  std::string program = exitCodeProgram(1);
  dir.write("a.obj", program);
  // Writing the program would destroy the module being linked, so the run is refused with the same
  // error as a file that cannot be opened. The map gets the same treatment below.
  auto r = kil(dir, {"a", "/ea.obj", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1005 : ファイル「a.obj」をオープンできません.\n"));
  EXPECT_EQ(dir.read("a.obj"), program);
  r = kil(dir, {"a", "/ma.obj", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(dir.read("a.obj"), program);
}

TEST(TemporaryImage, RemovedAfterEveryRunAndKeptWithSlashKeepitr) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(9));
  dir.write("bad.obj", "x");
  ASSERT_EQ(kil(dir, {"a", "/nologo"}).exitCode, 0);
  ASSERT_EQ(kil(dir, {"a", "bad", "/nologo"}).exitCode, 2);
  // The a.exe in this list comes from the first run; the failed second run neither removed it nor
  // left a temporary image.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.exe", "a.obj", "bad.obj"}));
  ASSERT_EQ(kil(dir, {"a", "/nologo", "/keepitr", "/h"}).exitCode, 0);
  ASSERT_TRUE(dir.exists("$$KTL.ITR"));
  // With /h the header of this program takes 48 bytes, three paragraphs of 16. Everything after it
  // must equal the kept image byte for byte.
  EXPECT_EQ(dir.read("$$KTL.ITR"), dir.read("a.exe").substr(48));
}

TEST(TemporaryImage, ParallelLinksInOneDirectory) {
  TempDir dir;
  for (int i = 0; i < 6; ++i) dir.write("p" + std::to_string(i) + ".obj", exitCodeProgram(10 + i));
  std::vector<std::thread> links;
  // The vector has its full size before the threads start and each thread writes its own element,
  // so no lock is needed. A value of -1 would mean that a link gave no result.
  std::vector<int> codes(6, -1);
  for (int i = 0; i < 6; ++i) {
    // i is captured by value because the loop goes on changing it. With /keepitr all six links
    // want to leave the same $$KTL.ITR, which is the collision under test.
    links.emplace_back([&, i] { codes[i] = kil(dir, {"p" + std::to_string(i), "/nologo", "/keepitr"}).exitCode; });
  }
  for (auto& t : links) t.join();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(codes[i], 0);
    // Every program has its own exit code, 10 to 15, so an image mixed up between two links would
    // show here.
    EXPECT_EQ(runFast(dir.file("p" + std::to_string(i) + ".exe")).exitCode, 10 + i);
  }
  for (const std::string& name : dir.list()) {
    // Six characters is the length of p0.obj and p0.exe, the names that inputs and programs have.
    EXPECT_TRUE(name == "$$KTL.ITR" || name.size() == 6) << name;  // no unique temporary is left
  }
}

}  // namespace
