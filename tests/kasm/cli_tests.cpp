// The command line, messages, exit codes and file handling of kasm.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/kasm/kasm_test_util.h"

using kasmtest::assemble;
using kasmtest::occurrences;
using kasmtest::runKasm;
using testsupport::sjis;
using testsupport::TempDir;

namespace {

// The tests look for this at offset 0 of the output, so nothing may be printed ahead of it.
const std::string kBanner = "Kestrel Macro Assembler 32bit Version 2.14G\n";

// Compares raw bytes. kasm's messages come out in Shift-JIS, so a Japanese part has to go through
// sjis() first, or it can never match.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Assembles without a warning or an error, so tests can use it where only options, file names or
// leftovers matter. A change that made it warn would disturb tests of several unrelated features.
const char* kClean = "code segment\nassume cs:code\nstart: mov ax,1\ncode ends\nend start\n";

TEST(KasmCli, NoArgumentPrintsBannerAndShortUsage) {
  TempDir dir;
  auto r = runKasm(dir, {});
  EXPECT_EQ(r.exitCode, 2);
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(r.out.rfind(kBanner, 0), 0u);
  EXPECT_TRUE(contains(r.out, "usage > kasm <file> [/<option>...]\n\n"));
  EXPECT_TRUE(contains(r.out, sjis("/zi[<n>]     デバッグ用アセンブルを行う. (<n>=40h-FFh)\n/?           すべてのオプションを表示する.\n\n")));
  // Running without arguments exits with 2 like a syntax error does, but shows the usage alone.
  // The two-file case in CommandLineErrors has this message in front of the same usage.
  EXPECT_FALSE(contains(r.out, sjis("コマンドラインの構文が違います.")));
}

// Each bad command line must stop the run with exit code 2 before an object is written. Both
// sources exist and are clean, so the failures can come only from the arguments.
TEST(KasmCli, CommandLineErrors) {
  TempDir dir;
  dir.write("a.asm", kClean);
  dir.write("b.asm", kClean);
  auto two = runKasm(dir, {"a.asm", "b.asm"});
  EXPECT_EQ(two.exitCode, 2);
  EXPECT_TRUE(contains(two.out, sjis("コマンドラインの構文が違います.\nusage > kasm")));
  auto bad = runKasm(dir, {"a.asm", "/zq"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(contains(bad.out, sjis("中断エラー A.1002\n\t\t不正なオプション「/zq」があります.\n")));
  // The message names nothere.asm, which shows that the default extension is added before the file
  // is opened.
  auto missing = runKasm(dir, {"nothere"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(contains(missing.out, sjis("ファイル「nothere.asm」がオープンできません.")));
  // The usage text gives 40h-FFh for /zi, so 3F and 100 are the hexadecimal values just outside
  // either end.
  for (const char* opt : {"/n0", "/t3", "/zi3F", "/zi100", "/ox"}) {
    auto r = runKasm(dir, {"a.asm", opt});
    EXPECT_EQ(r.exitCode, 2) << opt;
    EXPECT_TRUE(contains(r.out, "A.1002")) << opt;
  }
  // Checked once after all the runs: had one of them gone on to assemble a.asm, its object would
  // still be here.
  EXPECT_FALSE(dir.exists("a.obj"));
}

TEST(KasmCli, HelpShowsBothPagesWithAKeyWaitBetween) {
  TempDir dir;
  testsupport::RunOptions o;
  // One byte on standard input answers the key wait between the two pages.
  o.stdinData = "x";
  auto r = runKasm(dir, {"/?"}, o);
  EXPECT_EQ(r.exitCode, 0);
  size_t more = r.out.find(sjis("- 続く -\n"));
  // Stops the test here if the prompt is missing: npos is the largest size_t, so the "before the
  // prompt" comparison below would hold for text found anywhere.
  ASSERT_NE(more, std::string::npos);
  EXPECT_LT(r.out.find(sjis("/on          ジャンプ命令をより短い命令に最適化する.")), more);
  EXPECT_GT(r.out.find(sjis("/p           フェーズエラー情報を表示する.")), more);
  EXPECT_TRUE(contains(r.out, sjis("/zp          すべてのラベルを PUBLIC 宣言する. SYMDEB 用.\n/?           すべてのオプションを表示する.\n\n")));
}

TEST(KasmCli, OutputsNamedLikeTheSourceAreRefused) {
  TempDir dir;
  dir.write("t.asm", kClean);
  // Covers the listing, the object and the error file. T.ASM differs from the source only in case,
  // so the name comparison has to ignore case.
  for (const char* opt : {"/lt.asm", "/fot.asm", "/eT.ASM"}) {
    auto r = runKasm(dir, {"t.asm", opt});
    EXPECT_EQ(r.exitCode, 2) << opt;
    EXPECT_TRUE(contains(r.out, "A.1005")) << opt;
    // The refusal must come before the output is opened, since opening it for writing would
    // already have emptied the source.
    EXPECT_EQ(dir.read("t.asm"), kClean) << opt;
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"t.asm"}));
}

TEST(KasmCli, FileNaming) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("sub"));
  // /foout below is taken as a directory because this one exists. /foother.o has no such directory
  // and is used as the file name.
  std::filesystem::create_directories(dir.file("out"));
  dir.write("prog.asm", kClean);
  dir.write("sub/prog.x.y", kClean);
  // Given without an extension, so prog.asm has to be found by the default one.
  EXPECT_EQ(runKasm(dir, {"prog", "/s"}).exitCode, 0);
  EXPECT_TRUE(dir.exists("prog.obj"));
  // The base name stops at the first '.'; the object goes to the current
  // directory.
  std::filesystem::remove(dir.file("prog.obj"));
  EXPECT_EQ(runKasm(dir, {"sub/prog.x.y", "/s"}).exitCode, 0);
  EXPECT_TRUE(dir.exists("prog.obj"));
  // /fo naming a directory puts base name and extension there.
  EXPECT_EQ(runKasm(dir, {"prog.asm", "/s", "/foout"}).exitCode, 0);
  EXPECT_TRUE(dir.exists("out/prog.obj"));
  // An extension given in the option is kept, and .obj is not appended.
  EXPECT_EQ(runKasm(dir, {"prog.asm", "/s", "/foother.o"}).exitCode, 0);
  EXPECT_TRUE(dir.exists("other.o"));
}

TEST(KasmCli, MessageFormatAndErrorFile) {
  TempDir dir;
  dir.write("t.asm", "code segment\nfoo mov ax,bx\n mov ax, nowhere\ncode ends\nend\n");
  auto r = runKasm(dir, {"t.asm", "/e"});
  EXPECT_EQ(r.exitCode, 2);
  std::string warning = sjis("t.asm(2) : 警告　 A.3004 : (foo)\n\t\tラベル「foo」は無意味です.\n");
  std::string error = sjis("t.asm(3) : エラー A.2002 : (mov)\n\t\t名前「nowhere」が未定義です.\n");
  EXPECT_TRUE(contains(r.out, warning)) << testsupport::fromSjis(r.out);
  EXPECT_TRUE(contains(r.out, error));
  EXPECT_FALSE(dir.exists("t.obj"));
  // /e without a name derives t.err from the source name.
  std::string err = dir.read("t.err");
  EXPECT_EQ(err.rfind("Kestrel Macro Assembler : Error File\n\n", 0), 0u);
  // The same message as on the screen, but with CR LF line ends in the file. The heading checked
  // above ends in plain LF.
  EXPECT_TRUE(contains(err, sjis("t.asm(3) : エラー A.2002 : (mov)\r\n\t\t名前「nowhere」が未定義です.\r\n")));
  // A clean run leaves no error file.
  dir.write("t.asm", kClean);
  // t.err from the failed run is still on disk, so a clean run has to delete it and not merely
  // skip writing it.
  EXPECT_EQ(runKasm(dir, {"t.asm", "/e"}).exitCode, 0);
  EXPECT_FALSE(dir.exists("t.err"));
  EXPECT_TRUE(dir.exists("t.obj"));
}

TEST(KasmCli, WarningLevelsSuppressionAndExitCodes) {
  TempDir dir;
  dir.write("w.asm", "code segment\nfoo mov ax,bx\nbar: jmp bar\ncode ends\nend\n");
  dir.write("e.asm", "code segment\n mov ax,[cx]\ncode ends\nend\n");
  // exit is the expected exit code; w3004 and w4001 say whether that warning must appear in the
  // output.
  struct Case {
    const char* file;
    std::vector<std::string> opts;
    int exit;
    bool w3004, w4001;
  };
  // With /r a shown warning makes the exit code 1. Warnings hidden by /w0 or /wn do not count:
  // "/w0 /r" gives 0, while "/w2 /wn4001 /r" still gives 1 because 3004 remains. /re0 makes the
  // exit code 0 despite an error, and /w0 leaves errors alone.
  const Case cases[] = {
      {"w.asm", {}, 0, true, false},
      {"w.asm", {"/r"}, 1, true, false},
      {"w.asm", {"/w2"}, 0, true, true},
      {"w.asm", {"/w0", "/r"}, 0, false, false},
      {"w.asm", {"/wn3004", "/r"}, 0, false, false},
      {"w.asm", {"/wn0", "/wn3004"}, 0, false, false},  // /wn0 does not end the list
      {"w.asm", {"/w2", "/wn4001", "/r"}, 1, true, false},
      {"e.asm", {}, 2, false, false},
      {"e.asm", {"/re0"}, 0, false, false},
      {"e.asm", {"/w0"}, 2, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{c.file};
    args.insert(args.end(), c.opts.begin(), c.opts.end());
    auto r = runKasm(dir, args);
    std::string what = std::string(c.file) + " " + (c.opts.empty() ? "" : c.opts[0]);
    EXPECT_EQ(r.exitCode, c.exit) << what;
    EXPECT_EQ(contains(r.out, "A.3004"), c.w3004) << what;
    EXPECT_EQ(contains(r.out, "A.4001"), c.w4001) << what;
    // Neither /re0 nor /w0 may hide the error text itself, whatever the exit code is.
    if (std::string(c.file) == "e.asm") {
      EXPECT_TRUE(contains(r.out, "A.2035")) << what;
    }
  }
}

TEST(KasmCli, TwentiethErrorEndsTheRun) {
  TempDir dir;
  std::string src = "code segment\n";
  for (int i = 0; i < 30; ++i) src += " mov ax,[cx]\n";
  src += "code ends\nend\n";
  dir.write("t.asm", src);
  auto r = runKasm(dir, {"t.asm", "/s"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(occurrences(r.out, "A.2035"), 20u);
  EXPECT_TRUE(contains(r.out, "t.asm(21)"));
  EXPECT_FALSE(contains(r.out, "t.asm(22)"));
}

TEST(KasmCli, OneErrorPerLine) {
  TempDir dir;
  // Two errors on one line: only the first is shown; a warning after an
  // error on the same line neither.
  dir.write("t.asm", "code segment\n mov ax,[cx] + [dx]\n mov ax,[cx] junk\ncode ends\nend\n");
  auto r = runKasm(dir, {"t.asm", "/s"});
  // Counts the location and not a message number, so a second message of any kind on the line
  // would be noticed.
  EXPECT_EQ(occurrences(r.out, "t.asm(2)"), 1u);
  EXPECT_EQ(occurrences(r.out, "t.asm(3)"), 1u);
  EXPECT_FALSE(contains(r.out, "A.3003"));
}

TEST(KasmCli, PassesUntilLabelsSettle) {
  TempDir dir;
  // %OUT prints in every pass (its text without the comment): a stable
  // source takes exactly two passes.
  dir.write("stable.asm", "%OUT pass ; printed once a pass\ncode segment\nx: jmp x\ncode ends\nend\n");
  auto r = runKasm(dir, {"stable.asm", "/s"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(occurrences(r.out, "pass\n"), 2u);
  // A forward jump that grows needs a third pass.
  std::string grow = "%OUT pass\ncode segment\n jmp short_or_near\n db 200 dup (0)\nshort_or_near:\ncode ends\nend\n";
  // The 200 bytes lie between the jump and its target, beyond the 127 bytes a short jump reaches
  // forward. Lengthening the jump moves the label, and one more pass has to confirm the new
  // address.
  dir.write("grow.asm", grow);
  r = runKasm(dir, {"grow.asm", "/s", "/or"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(occurrences(r.out, "pass\n"), 3u);
  // A label whose position depends on itself never settles.
  dir.write("never.asm", "code segment\ns:\n db n-s+1 dup (1)\nn:\ncode ends\nend\n");
  r = runKasm(dir, {"never.asm", "/s"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.out, sjis("中断エラー A.1018\n\t\tパス間の調整に失敗しました.\n")));
  EXPECT_FALSE(dir.exists("never.obj"));
  // A label that moves by one byte a pass up to a limit: the source that
  // settles in the last allowed pass (the 101st) succeeds, one more is 1018.
  for (int limit : {99, 100}) {
    std::string n = std::to_string(limit);
    // With d = e - s from the pass before, the size is d + 1 while d + 1 is below n, and n from
    // then on, because a true LT is a mask of all ones and a false one is 0. For n = 99, d = 5
    // gives 99 + (6 - 99) = 6, while d = 98 gives 99 and so does d = 99, where it settles.
    dir.write("late.asm", "code segment\ns:\n db " + n + " + ((e - s + 1 - " + n + ") AND (e - s + 1 LT " + n +
                              ")) dup (1)\ne:\ncode ends\nend\n");
    r = runKasm(dir, {"late.asm", "/s"});
    EXPECT_EQ(r.exitCode, limit == 99 ? 0 : 2) << limit << testsupport::fromSjis(r.out);
    EXPECT_EQ(contains(r.out, "A.1018"), limit == 100);
  }
}

TEST(KasmCli, AlreadyPublicIsWarnedOnce) {
  // Declared public twice in a source that takes three passes: one warning.
  TempDir dir;
  // The jump over 200 bytes forces the third pass in the same way as grow.asm in
  // PassesUntilLabelsSettle. Both public lines are read again in every pass, so the warning must
  // not be repeated with them.
  dir.write("t.asm", "public x\npublic x\ncode segment\n jmp far_enough\n db 200 dup (0)\nfar_enough:\nx: nop\ncode ends\nend\n");
  auto r = runKasm(dir, {"t.asm", "/s", "/or"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(occurrences(r.out, "A.3015"), 1u) << testsupport::fromSjis(r.out);
}

TEST(KasmCli, ErrorInFirstPassSilencesSecondPassReports) {
  TempDir dir;
  // 2011 is raised in pass 0; the class-2 warning 3004 of line 3 would only
  // be shown in pass 1, and only after a clean pass 0.
  dir.write("t.asm", "code segment\n junk junk\nfoo mov ax,bx\ncode ends\nend\n");
  auto r = runKasm(dir, {"t.asm", "/s"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(occurrences(r.out, "A.2011"), 1u);
  // MessageFormatAndErrorFile shows 3004 for the same statement next to an undefined name. That
  // error does not spoil pass 0, whereas this one does.
  EXPECT_FALSE(contains(r.out, "A.3004"));
  EXPECT_FALSE(dir.exists("t.obj"));
}

TEST(KasmCli, DefinesFromTheCommandLine) {
  TempDir dir;
  // Returns the bytes of the only segment; segments are numbered from 1. FIVE=5 becomes the word
  // 05 00, and EMPTY has to expand to nothing, leaving just 78 for 'x'.
  auto data = [&](const std::vector<std::string>& opts) {
    return kasmtest::segmentData(assemble(dir, "d segment\n dw FIVE\n db 'x' EMPTY\nd ends\nend\n", opts))[1];
  };
  EXPECT_EQ(testsupport::hexBytes(data({"/dFIVE=5", "/dEMPTY"})), "05 00 78");
  std::vector<std::string> many;
  // The names are all different, so it is the number of definitions that is refused and not a
  // repeated name.
  for (int i = 0; i < 21; ++i) many.push_back("/dX" + std::to_string(i));
  testsupport::RunResult r;
  assemble(dir, "end\n", many, &r);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.out, "A.1027"));
}

TEST(KasmCli, OptionDirective) {
  TempDir dir;
  testsupport::RunResult r;
  assemble(dir, "OPTION /l\nend\n", {}, &r);
  EXPECT_TRUE(contains(r.out, sjis("「/l」はOPTIONディレクティブには使用できません"))) << testsupport::fromSjis(r.out);
  // Each option gets its own source and run, so that one rejection cannot hide another.
  for (const char* o : {"/?", "/fox.obj", "/e", "/dX", "/y"}) {
    assemble(dir, std::string("OPTION ") + o + "\nend\n", {}, &r);
    EXPECT_TRUE(contains(r.out, "A.2161")) << o;
  }
  // Options that can still take effect are accepted.
  assemble(dir, "OPTION /or /i. /zi /s\nend\n", {}, &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  // OFFSET:GROUP: the offset of a group member is measured from the group.
  std::string obj = assemble(dir,
                             "OPTION OFFSET:GROUP\ng group d\nd segment\nx dw 0\nd ends\n"
                             "c segment\nassume cs:c\n mov ax, offset x\nc ends\nend\n",
                             {}, &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  bool groupFrame = false;
  // 9Ch is the OMF FIXUPP record. Its first two body bytes locate the fixup, and bits 4-6 of the
  // third give the frame method, where 1 means a group. The mask with 7 drops bit 7, which is not
  // part of the method.
  for (const omf::Record& rec : kasmtest::records(obj))
    if (rec.type == 0x9C) groupFrame = ((rec.body[2] >> 4) & 7) == 1;
  EXPECT_TRUE(groupFrame);
}

// Assembles eight sources one after another for reference objects, then all at once, and expects
// identical bytes. A temporary file name shared by two runs would mix their contents or make one
// fail.
TEST(KasmCli, ParallelRunsInOneDirectoryDoNotShareTemporaryFiles) {
  TempDir dir;
  const int n = 8;
  for (int i = 0; i < n; ++i) {
    std::string src = "code segment\nassume cs:code\n";
    // The immediates start at i * 1000, so no two programs have the same object and a swapped
    // temporary file shows up. The largest, 7 * 1000 + 1999 = 8999, fits in 16 bits.
    for (int k = 0; k < 2000; ++k) src.append("l").append(std::to_string(k)).append(": mov ax,").append(std::to_string(i * 1000 + k)).append("\n jmp l").append(std::to_string(k)).append("\n");
    src += "code ends\nend\n";
    dir.write("p" + std::to_string(i) + ".asm", src);
  }
  testsupport::RunOptions o;
  // Puts the temporary files of all runs into one directory, where they can collide and where
  // leftovers appear in the final listing.
  o.env["TMP"] = dir.path();
  std::vector<std::string> sequential(n);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(runKasm(dir, {"p" + std::to_string(i) + ".asm", "/s"}, o).exitCode, 0);
    sequential[i] = dir.read("p" + std::to_string(i) + ".obj");
    // Without the removal, a parallel run that wrote nothing would pass on the object left from
    // the sequential run.
    std::filesystem::remove(dir.file("p" + std::to_string(i) + ".obj"));
  }
  std::vector<std::thread> threads;
  // Each thread stores into its own element, so no lock is needed. The vector must not be resized
  // while threads run. The -1 marks a run that never delivered an exit code.
  std::vector<int> codes(n, -1);
  // i is captured by value because the loop goes on changing it; the rest is shared by reference
  // and stays alive until the joins below.
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] { codes[i] = runKasm(dir, {"p" + std::to_string(i) + ".asm", "/s"}, o).exitCode; });
  for (auto& t : threads) t.join();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(codes[i], 0);
    EXPECT_EQ(dir.read("p" + std::to_string(i) + ".obj"), sequential[i]) << i;
  }
  // Nothing but sources and objects is left.
  EXPECT_EQ(dir.list().size(), static_cast<size_t>(2 * n));
}

TEST(KasmCli, TemporaryFilesAreRemovedOnEveryExit) {
  TempDir dir;
  testsupport::RunOptions o;
  // Makes the test directory the place for temporary files, so that the listing at the end reveals
  // any that remain.
  o.env["TMP"] = dir.path();
  dir.write("noend.asm", "code segment\nnop\ncode ends\n");        // abort 1015
  dir.write("err.asm", "code segment\n mov ax,[cx]\ncode ends\nend\n");  // error
  dir.write("ok.asm", kClean);
  EXPECT_EQ(runKasm(dir, {"noend.asm", "/s"}, o).exitCode, 2);
  EXPECT_EQ(runKasm(dir, {"err.asm", "/s"}, o).exitCode, 2);
  EXPECT_EQ(runKasm(dir, {"ok.asm", "/s"}, o).exitCode, 0);
  // Only the clean source leaves an object; the aborted run and the one with an error leave
  // nothing behind.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"err.asm", "noend.asm", "ok.asm", "ok.obj"}));
}

TEST(KasmCli, BytesFFAnd02InTheSourceAreNotItsEnd) {
  TempDir dir;
  // Both bytes inside comments and strings; the lines after them still count.
  std::string src = std::string("d segment\n db 1 ; \xFF here\n db 2 ; \x02 there\n db '\xFF'\n db 3\nd ends\nend\n");
  dir.write("inc.inc", std::string("db 4 ; \xFF\ndb 5\n"));
  // Goes between the string and the last db, so reading must survive FFh in the include file as
  // well and then resume in the main source. The expected bytes follow that order: 01 02, FF, 04
  // 05, 03.
  src.insert(src.find(" db 3"), " include inc.inc\n");
  testsupport::RunResult r;
  std::string obj = assemble(dir, src, {}, &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_EQ(testsupport::hexBytes(kasmtest::segmentData(obj)[1]), "01 02 FF 04 05 03");
}

TEST(KasmCli, IncludeSearchPath) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("i1"));
  std::filesystem::create_directories(dir.file("i2"));
  dir.write("i1/a.inc", "db 1\n");
  dir.write("i2/b.inc", "db 2\n");
  dir.write("segment.inc", "db 3\n");
  // Each include has one place where it can be found: a.inc through /ii1, b.inc through KINCA and
  // segment.inc in the current directory. The last is named like a directive, yet must be read as
  // a file name.
  dir.write("t.asm", "d segment\ninclude a.inc\ninclude b.inc\nINCLUDE segment.inc\nd ends\nend\n");
  testsupport::RunOptions o;
  // The first entry does not exist, so the search has to carry on to the second.
  o.env["KINCA"] = dir.file("nowhere") + ";" + dir.file("i2");
  auto r = runKasm(dir, {"t.asm", "/s", "/ii1"}, o);
  ASSERT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_EQ(testsupport::hexBytes(kasmtest::segmentData(dir.read("t.obj"))[1]), "01 02 03");
  dir.write("t.asm", "include missing.inc\nend\n");
  r = runKasm(dir, {"t.asm", "/s"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.out, sjis("ファイル「missing.inc」がオープンできません.")));
}

TEST(KasmCli, SizeSummaryAndMemoryReport) {
  TempDir dir;
  // Only d belongs to a group, so only its summary line ends in (dg). The long name checks that
  // dots still follow a name that nearly fills the column, and the total is 300 + 1.
  dir.write("t.asm", "dg group d\nd segment\n db 300 dup (1)\nd ends\nlongsegmentname segment\n nop\nlongsegmentname ends\nend\n");
  auto r = runKasm(dir, {"t.asm", "/v"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.out, "t.asm\n"));
  EXPECT_TRUE(contains(r.out, "    d ..............   300 bytes   (dg)\n"));
  EXPECT_TRUE(contains(r.out, "    longsegmentname ...     1 bytes\n"));
  EXPECT_TRUE(contains(r.out, "    Total ..........   301 bytes\n"));
  size_t p = r.out.find("initialized : allocated near ");
  ASSERT_NE(p, std::string::npos);
  // Searches from p so that the figure belongs to this report and not to a later one. The 9 skips
  // " and far ", and stol stops at the first character that is not a digit.
  long farBytes = std::stol(r.out.substr(r.out.find(" and far ", p) + 9));
  // A lower bound only, since the exact amount is free to change.
  EXPECT_GE(farBytes, 64000);
  EXPECT_TRUE(contains(r.out, "object file generated : allocated near "));
}

}  // namespace

namespace {

// UTF-8 text in a string and a comment: "い" is E3 81 84, whose last byte
// reads as a Shift-JIS lead byte and takes the closing quote with it.
const char* kUtf8Source =
    "code segment\nassume cs:code\nmsg db \"\xE3\x81\x84\", 0 ; \xE3\x81\x84\"\nstart: mov ax,4C00h\n"
    "int 21h\ncode ends\nend start\n";

TEST(KasmCli, Utf8SourcesWithTheOptionAndAPointerWithout) {
  kasmtest::Assembly a = kasmtest::assembleSource(kUtf8Source, {"/utf8"});
  EXPECT_EQ(a.exit, 0) << a.out;
  // The explicit length 4 keeps the terminating zero byte in the expected string. The three UTF-8
  // bytes must reach the object unconverted.
  EXPECT_EQ(a.data[1].substr(0, 4), std::string("\xE3\x81\x84\x00", 4));
  // As Shift-JIS the quote is taken by 84h: the error follows a warning
  // that names that byte.
  a = kasmtest::assembleSource(kUtf8Source);
  EXPECT_EQ(a.exit, 2);
  // Assembly::out is matched against plain UTF-8 text here, unlike the output of runKasm, which
  // needs sjis().
  EXPECT_TRUE(contains(a.out, "84h をシフトJISの1バイト目として読んだので, その次の引用符は文字列を閉じていません")) << a.out;
  EXPECT_TRUE(contains(a.out, "A.2009")) << a.out;
  // A string that is merely unterminated has no such warning.
  a = kasmtest::assembleSource("code segment\nmsg db \"abc\ncode ends\nend\n");
  EXPECT_TRUE(contains(a.out, "A.2009")) << a.out;
  // The hint about the lead byte must stay tied to its cause: here only ASCII precedes the end of
  // the line.
  EXPECT_FALSE(contains(a.out, "A.3039")) << a.out;
}

}  // namespace
