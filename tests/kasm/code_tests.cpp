// Jumps and their sizing options, procedures, segments and ASSUME, and the
// other directives, checked through the bytes and messages of kasm.
#include <gtest/gtest.h>

#include "tests/kasm/kasm_test_util.h"

using kasmtest::assemble;
using testsupport::hexBytes;
using testsupport::TempDir;

namespace {

using Built = kasmtest::Assembly;

Built build(const std::string& src, const std::vector<std::string>& opts = {}) {
  return kasmtest::assembleSource(src, opts);
}

// A code segment around the lines; returns its bytes.
std::string code(const std::string& lines, const std::vector<std::string>& opts = {}, const std::string& cpu = "") {
  Built b = build(cpu + "c segment use16\nassume cs:c\n" + lines + "c ends\nend\n", opts);
  EXPECT_EQ(b.exit, 0) << lines << b.out;
  return hexBytes(b.data[1]);
}

bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }

TEST(Jumps, SizesAndOptimisation) {
  std::string back200 = "x: db 200 dup (90h)\n";
  std::string back100 = "x: db 100 dup (90h)\n";
  // 200 bytes back: NEAR; 100 bytes back: NEAR, SHORT with /onr.
  EXPECT_EQ(code(back200 + " jmp x\n").substr(600), "E9 35 FF");
  EXPECT_EQ(code(back100 + " jmp x\n").substr(300), "E9 99 FF");
  EXPECT_EQ(code(back100 + " jmp x\n", {"/onr"}).substr(300), "EB 9A");
  Built w = build("c segment\nassume cs:c\n" + back100 + " jmp x\nc ends\nend\n", {"/w2"});
  EXPECT_TRUE(has(w.out, "A.4001"));
  // With debug information, a constant added to a code label is warned about.
  EXPECT_TRUE(has(build("c segment\nx: nop\n jmp x+1\nc ends\nend\n", {"/zi"}).out, "A.3023"));
  // A conditional jump out of SHORT range under .8086 with /ofr.
  EXPECT_EQ(code(" jz y\n db 300 dup (0)\ny:\n", {"/ofr"}).substr(0, 14), "75 03 E9 2C 01");
  // With .386 it is the NEAR form; in range with /or the SHORT form.
  EXPECT_EQ(code(" jz y\n db 300 dup (0)\ny:\n", {}, ".386\n").substr(0, 11), "0F 84 2C 01");
  EXPECT_EQ(code(" jz y\n nop\ny:\n", {"/or"}, ".386\n"), "74 01 90");
  // LOOP out of range: "loop $+2, jmp short $+3, jmp near".
  EXPECT_EQ(code("x: db 300 dup (0)\n loop x\n", {"/ofr"}).substr(900), "E2 02 EB 03 E9 CD FE");
  Built e = build("c segment\nx: db 300 dup (0)\n loop x\nc ends\nend\n");
  EXPECT_EQ(e.exit, 2);
  EXPECT_TRUE(has(e.out, "A.2127"));
  // The 67h prefix: JECXZ and LOOPD in USE16, LOOPW in USE32; the distance
  // counts it.
  EXPECT_EQ(code("x: jecxz x\n loopd x\n", {}, ".386\n"), "67 E3 FD 67 E2 FA");
  Built b32 = build(".386\nc segment use32\nassume cs:c\nx: loopw x\n jcxz x\nc ends\nend\n");
  EXPECT_EQ(hexBytes(b32.data[1]), "67 E2 FD 67 E3 FA");
}

TEST(Jumps, FarTargetsAndTheOfOption) {
  std::string src =
      "c1 segment\nassume cs:c1\n"
      "n proc near\n ret\nn endp\n"
      "c1 ends\n"
      "c2 segment\nassume cs:c2\n"
      " jmp near ptr n\n"   // not in reach NEAR: with /of a FAR jump
      " call near ptr n\n"  // a NEAR call stays NEAR (the callee returns near)
      "x: loop x\n"
      " jmp far ptr far_here\n"
      "far_here:\n"
      "c2 ends\nend\n";
  Built plain = build(src);
  ASSERT_EQ(plain.exit, 0) << plain.out;
  // NEAR jumps to a segment CS cannot reach are warned about.
  EXPECT_TRUE(has(plain.out, "A.3010"));
  EXPECT_EQ(hexBytes(plain.data[2]), "E9 00 00 E8 00 00 E2 FE EA 00 00 00 00");
  Built of = build(src, {"/of"});
  ASSERT_EQ(of.exit, 0);
  EXPECT_EQ(hexBytes(of.data[2]), "EA 00 00 00 00 E8 00 00 E2 FE EA 00 00 00 00");
  // /on makes a FAR jump in reach a NEAR (and then SHORT) one.
  Built on = build(src, {"/on"});
  EXPECT_EQ(hexBytes(on.data[2]).substr(24), "EB 00");
  // A segment name with a constant offset is a direct far address, its
  // segment part fixed up as a segment base.
  Built at = build("bios segment at 0F000h\nbios ends\nc segment\n jmp far ptr bios:0FFF0h\n call far ptr bios:12h\n"
                   "c ends\nend\n");
  ASSERT_EQ(at.exit, 0) << at.out;
  EXPECT_EQ(hexBytes(at.data[2]), "EA F0 FF 00 00 9A 12 00 00 00");
  std::vector<int> locations;
  for (const omf::Record& r : kasmtest::records(at.object))
    if (r.type == 0x9C)
      for (size_t i = 0; i < r.body.size(); i += 5) locations.push_back(r.body[i] & 0xFC);
  EXPECT_EQ(locations, (std::vector<int>{0xC8, 0xC8}));
}

TEST(Jumps, FrameWarnings) {
  struct Case {
    const char* src;
    const char* warning;  // nullptr: assembles without a message
  };
  const Case cases[] = {
      // CS assumed to another segment at the jump, at its target.
      {"c1 segment\nc1 ends\nc2 segment\nassume cs:c1\nx: jmp x\nc2 ends\n", "A.3035"},
      {"c1 segment\nc1 ends\nc2 segment\nassume cs:c1\nx: nop\nassume cs:c2\n jmp x\nc2 ends\n", "A.3026"},
      // CS assumed NOTHING where the target was defined, at the jump.
      {"c1 segment\nx: nop\nc1 ends\nc2 segment\nassume cs:c2\n jmp near ptr x\nc2 ends\n", "A.3036"},
      {"c1 segment\nassume cs:c1\nx: nop\nc1 ends\nc2 segment\nassume cs:nothing\n jmp near ptr x\nc2 ends\n",
       "A.3037"},
      // Inside one segment no ASSUME is needed; a group holds both ends.
      {"c1 segment\nx: nop\n jmp x\nc1 ends\n", nullptr},
      {"g group c1, c2\nc1 segment\nassume cs:g\nx: nop\nc1 ends\nc2 segment\nassume cs:g\n jmp x\n call x\nc2 ends\n",
       nullptr},
  };
  for (const Case& c : cases) {
    Built b = build(std::string(c.src) + "end\n");
    EXPECT_EQ(b.exit, 0) << c.src << b.out;
    if (c.warning) EXPECT_TRUE(has(b.out, c.warning)) << c.src << b.out;
    else EXPECT_EQ(b.out, "") << c.src << b.out;
    EXPECT_EQ(build(std::string(c.src) + "end\n", {"/w0"}).out, "") << c.src;
  }
}

TEST(Jumps, IndirectAndExternal) {
  EXPECT_EQ(code(" jmp word ptr [bx]\n call dword ptr [bx]\n jmp ax\n call near ptr [si]\n jmp far ptr [di]\n"),
            "FF 27 FF 1F FF E0 FF 14 FF 2D");
  Built b = build("extrn fn:near, ff:far\nc segment\nassume cs:c\n call fn\n call ff\n jmp fn\nc ends\nend\n");
  ASSERT_EQ(b.exit, 0) << b.out;
  EXPECT_EQ(hexBytes(b.data[1]), "E8 00 00 9A 00 00 00 00 E9 00 00");
  std::vector<int> locations;
  for (const omf::Record& r : kasmtest::records(b.object))
    if (r.type == 0x9C)
      for (size_t i = 0; i < r.body.size(); i += 5) locations.push_back(r.body[i] & 0xFC);
  EXPECT_EQ(locations, (std::vector<int>{0x84, 0xCC, 0x84}));
}

TEST(Jumps, ForwardJumpsSettleOverPasses) {
  // Many forward jumps whose sizes depend on each other.
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += " jmp l" + std::to_string(i) + "\n db " + std::to_string(i * 3) + " dup (0)\n";
  for (int i = 0; i < 50; ++i) lines.append("l").append(std::to_string(i)).append(": nop\n");
  Built b = build("c segment\nassume cs:c\n" + lines + "c ends\nend\n", {"/or"});
  EXPECT_EQ(b.exit, 0) << b.out;
}

TEST(Procedures, ArgumentsLocalsAndUses) {
  // Arguments above BP; a FAR procedure skips the segment of the return
  // address; PASCAL counts from the other end.
  EXPECT_EQ(code("p proc near a:word, b:word\n mov ax, a\n mov bx, b\n ret\np endp\n"),
            "55 8B EC 8B 46 04 8B 5E 06 5D C3");
  EXPECT_EQ(code("p proc far a:word, b:word\n mov ax, a\n mov bx, b\n ret\np endp\n"),
            "55 8B EC 8B 46 06 8B 5E 08 5D CB");
  EXPECT_EQ(code("p proc near pascal a:word, b:word\n mov ax, a\n mov bx, b\n ret\np endp\n"),
            "55 8B EC 8B 46 06 8B 5E 04 5D C2 04 00");
  EXPECT_EQ(code("p proc near stdcall a:dword\n ret\np endp\n"), "55 8B EC 5D C2 04 00");
  // USES without a frame: pushed before the first statement, popped at RET.
  EXPECT_EQ(code("p proc near uses di si\n nop\n ret\np endp\n"), "56 57 90 5F 5E C3");
  // LOCAL: prologue, ADD SP, then the saved registers; RET restores SP.
  EXPECT_EQ(code("p proc near uses si\n local t:word, u:dword\n mov t, ax\n ret\np endp\n"),
            "55 8B EC 83 C4 FA 56 89 46 FE 5E 8B E5 5D C3");
  Built cs = build("c segment\np proc near uses cs\n ret\np endp\nc ends\nend\n");
  EXPECT_EQ(cs.exit, 2);
  EXPECT_TRUE(has(cs.out, "A.2141"));
  Built unclosed = build("c segment\np proc\n ret\nc ends\nend\n");
  EXPECT_TRUE(has(unclosed.out, "A.3013"));
}

TEST(Procedures, InvokePushesArguments) {
  EXPECT_EQ(code("f proc near c a:word, b:word\n ret\nf endp\n invoke f, ax, 5\n", {}, ".186\n"),
            "55 8B EC 5D C3 6A 05 50 E8 F5 FF 83 C4 04");
  EXPECT_EQ(code("f proc near pascal a:word, b:word\n ret\nf endp\n invoke f, ax, bx\n"),
            "55 8B EC 5D C2 04 00 50 53 E8 F4 FF");
  // A language written before the target overrides the procedure's.
  EXPECT_EQ(code("f proc near c a:word, b:word\n ret\nf endp\n invoke pascal f, ax, bx\n"),
            "55 8B EC 5D C3 50 53 E8 F6 FF");
}

TEST(Procedures, PrototypeMismatches) {
  // Each item a procedure or an INVOKE differs in from its prototype is
  // named in warning 3030.
  struct Case {
    const char* proto;
    const char* proc;
    const char* item;
  };
  const Case cases[] = {
      {"p proto near a:word", "p proc far a:word", "コードサイズ"},
      {"p proto near c a:word", "p proc near pascal a:word", "言語タイプ"},
      {"p proto near public a:word", "p proc near private a:word", "PUBLIC型"},
      {"p proto near uses si a:word", "p proc near uses di a:word", "退避レジスタ"},
      {"p proto near a:word", "p proc near a:word, b:word", "引数の数"},
      {"p proto near a[2]:word", "p proc near a[3]:word", "[ ] 内の値"},
      {"p proto near a:word", "p proc near a:byte", "引数のタイプ"},
  };
  for (const Case& c : cases) {
    Built b = build(std::string(c.proto) + "\nc segment\n" + c.proc + "\n ret\np endp\nc ends\nend\n");
    EXPECT_EQ(b.exit, 0) << c.proc;
    std::string text = std::string("A.3030 : (proc)\n\t\tプロトタイプと一致しません（") + c.item + "）.";
    EXPECT_TRUE(has(b.out, text)) << c.proc << b.out;
  }
  Built same = build("p proto near c a:word\nc segment\np proc near c a:word\n ret\np endp\nc ends\nend\n");
  EXPECT_EQ(same.out, "") << same.out;
  Built call = build(".186\np proto near c a:word\nc segment\n invoke p, 1, 2\n invoke pascal p, 1\nc ends\nend\n");
  EXPECT_EQ(kasmtest::occurrences(call.out, "A.3030"), 2u) << call.out;
}

TEST(Procedures, PublicNamesByLanguage) {
  Built b = build("c segment\npublic c Cfunc, plain\nCfunc proc\n ret\nCfunc endp\nplain: nop\nc ends\nend\n");
  ASSERT_EQ(b.exit, 0) << b.out;
  std::string pub;
  for (const omf::Record& r : kasmtest::records(b.object))
    if (r.type == 0x90) pub += std::string(r.body.begin(), r.body.end());
  EXPECT_NE(pub.find("\x06_Cfunc"), std::string::npos);
  EXPECT_NE(pub.find("\x05PLAIN"), std::string::npos);
}

TEST(Segments, NestingReopeningAndGroups) {
  Built nested = build("a segment\nb segment\nb ends\na ends\nend\n");
  EXPECT_TRUE(has(nested.out, "A.2041"));
  Built after = build("b segment\nb ends\na segment\na ends\nend\n");
  EXPECT_EQ(after.exit, 0);
  Built reopenBad = build("a segment para public 'CODE'\nnop\na ends\na segment byte\na ends\nend\n");
  EXPECT_TRUE(has(reopenBad.out, "A.2117"));
  Built reopen = build("a segment para public 'CODE'\nnop\na ends\na segment\nint 3\na ends\nend\n");
  EXPECT_EQ(hexBytes(reopen.data[1]), "90 CC");
  Built groups = build("a segment\na ends\nb segment\nb ends\ng group a, b\nh group a\nend\n");
  EXPECT_TRUE(has(groups.out, "A.2118"));
  // A group member or ASSUME target that is never defined is reported, not
  // a crash.
  Built ghost = build("g group nowhere\nc segment\nassume ds:nothere\n mov ax, [bx]\nc ends\nend\n");
  EXPECT_EQ(ghost.exit, 2);
  EXPECT_TRUE(has(ghost.out, "A.2002"));
  Built overflow = build("a segment\n db 0FFFFh dup (0)\n db 2 dup (0)\n nop\na ends\nend\n");
  EXPECT_TRUE(has(overflow.out, "A.1010"));
  // Definitions far beyond what a segment holds stop the run without
  // building their bytes: past 64 KB in a 16-bit segment at the next line,
  // too large to hold in a 32-bit one at once.
  Built huge = build("a segment\n db 10000 dup (10000 dup (10000 dup (0)))\na ends\nend\n");
  EXPECT_TRUE(has(huge.out, "t.asm(3) : 中断エラー A.1010\n")) << huge.out;
  Built huge32 = build(".386\na segment use32\n db 80000000h dup (1)\na ends\nend\n");
  EXPECT_TRUE(has(huge32.out, "A.1036")) << huge32.out;
  EXPECT_TRUE(has(build("s struc\nf db 10000000h dup (0)\ns ends\nend\n").out, "A.1036"));
  EXPECT_TRUE(has(build("a segment\nend\n").out, "A.1014"));
  EXPECT_TRUE(has(build("a segment\na ends\n").out, "A.1015"));
  EXPECT_TRUE(has(build("s struc\nend\n").out, "A.1013"));
}

TEST(Segments, AssumeChoosesTheOverride) {
  std::string data = "d segment\nv dw 0\nd ends\ne segment\nw dw 0\ne ends\n";
  // DS reaches v: no prefix; ES reaches w: ES prefix; none reaches: warning.
  Built b = build(data + "c segment\nassume cs:c, ds:d, es:e\n mov ax, v\n mov ax, w\n mov ax, es:v\n mov ax, ds:[bx]\n"
                         " mov ax, ss:[bp]\n mov ax, ds:[bp]\nc ends\nend\n");
  ASSERT_EQ(b.exit, 0) << b.out;
  EXPECT_EQ(hexBytes(b.data[3]), "A1 00 00 26 A1 00 00 26 A1 00 00 8B 07 8B 46 00 3E 8B 46 00");
  Built none = build(data + "c segment\nassume cs:c\n mov ax, v\nc ends\nend\n");
  EXPECT_TRUE(has(none.out, "A.3006"));
  // BP-based addressing of a label assumed through SS needs no prefix.
  Built ss = build(data + "c segment\nassume cs:c, ss:d\n mov ax, v[bp]\n mov ax, v[bx]\nc ends\nend\n");
  EXPECT_EQ(hexBytes(ss.data[3]), "8B 86 00 00 36 8B 87 00 00");
  // A group assumed in DS reaches its members.
  Built grp = build("g group d\n" + data + "c segment\nassume cs:c, ds:g\n mov ax, v\nc ends\nend\n");
  EXPECT_EQ(hexBytes(grp.data[3]), "A1 00 00");
}

TEST(Segments, FixupLocationsOfData) {
  // DD OFFSET in a USE32 segment takes a 32-bit offset; DB of an external
  // the low byte (segment-relative, not self-relative).
  Built b = build(".386\nextrn e:byte\nd segment use32\nx dd offset x\n db e\n dd x\nd ends\n"
                  "w segment use16\ny dd y\n dw seg y\nw ends\nend\n");
  ASSERT_EQ(b.exit, 0) << b.out;
  std::vector<int> locations;
  for (const omf::Record& r : kasmtest::records(b.object))
    if (r.type == 0x9C || r.type == 0x9D)
      for (size_t i = 0; i < r.body.size();) {
        locations.push_back(r.body[i] & 0xFC);
        unsigned fd = r.body[i + 2];
        i += 5 + ((fd & 4) ? 0 : (r.type == 0x9D ? 4 : 2));
      }
  EXPECT_EQ(locations, (std::vector<int>{0xC0, 0xE4, 0xE4, 0xCC, 0xC8}));
  // A DUP of count 1 keeps the fixups of its items.
  Built once = build("d segment\nx dw 1 dup (offset x, 2)\ny dd 1 dup (1 dup (y))\nd ends\nend\n");
  ASSERT_EQ(once.exit, 0) << once.out;
  int fixups = 0;
  for (const omf::Record& r : kasmtest::records(once.object))
    if (r.type == 0x9C) fixups += static_cast<int>(r.body.size() / 5);
  EXPECT_EQ(fixups, 2);
}

TEST(Segments, OffsetOfAnExternalIsMeasuredLikeALabel) {
  // An external declared in a segment of DGROUP: under /g1 its OFFSET is
  // measured from the group (frame method 1), as for the segment's labels;
  // one declared in a segment outside the group from that segment.
  std::string src =
      "DGROUP group b\nassume ds:DGROUP\nb segment\nextrn e:word\nv dw 0\nb ends\n"
      "c segment\nextrn f:near\nassume cs:c\n mov ax, offset e\n mov ax, offset v\n mov ax, offset f\nc ends\nend\n";
  for (bool group : {true, false}) {
    Built b = build(src, group ? std::vector<std::string>{"/g1"} : std::vector<std::string>{});
    ASSERT_EQ(b.exit, 0) << b.out;
    std::vector<int> frameMethods;
    for (const omf::Record& r : kasmtest::records(b.object))
      if (r.type == 0x9C)
        for (size_t i = 0; i < r.body.size();) {
          unsigned fd = r.body[i + 2];
          frameMethods.push_back((fd >> 4) & 7);
          i += 5 + ((fd & 4) ? 0 : 2);
        }
    EXPECT_EQ(frameMethods, group ? (std::vector<int>{1, 1, 0}) : (std::vector<int>{0, 0, 0}));
  }
}

TEST(Directives, AlignOrgIncludebinAndComments) {
  EXPECT_EQ(code(" db 1,2,3,4,5\n align 4\n db 6\n org 10\n db 7\n even\n db 8\n"),
            "01 02 03 04 05 90 90 90 06 00 07 90 08");
  {
    TempDir dir;
    std::string blob("\x00\xFF\x02\x41\x42\x43", 6);
    dir.write("blob.bin", blob);
    testsupport::RunResult r;
    std::string obj = assemble(dir, "d segment\n includebin blob.bin\n includebin blob.bin start 1 length 2\nd ends\nend\n", {}, &r);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(hexBytes(kasmtest::segmentData(obj)[1]), "00 FF 02 41 42 43 FF 02");
  }
  EXPECT_EQ(code("comment ~\n nop\n~ int 3\n /* int 3\n /* nested */ int 3 */ nop\n mov ax, \\\n 1\n db 1,\n 2\n"),
            "90 B8 01 00 01 02");
  // A comment after the comma of a continued line ends with its own line,
  // with and without quotes on the line.
  EXPECT_EQ(code(" db 1, ; one\n 2, ; two\n 3\n db 4\n db 'a', ; \"q\"\n 5\n"), "01 02 03 04 61 05");
  Built unclosed = build("c segment\n/* open\nc ends\nend\n");
  EXPECT_TRUE(has(unclosed.out, "A.1025"));
}

TEST(Directives, ConditionalAssemblyAndForcedErrors) {
  EXPECT_EQ(code("if 0\n db 1\nelse\n db 2\nendif\nif 1\n db 3\nelseif 1\n db 4\nendif\n"
                 "ifb <>\n db 5\nendif\nifnb <x>\n db 6\nendif\nifidn <Ab>, <ab>\n db 7\nendif\n"
                 "ifidni <Ab>, <ab>\n db 8\nendif\nifdef nothing_here\n db 9\nendif\n"
                 "if 0\n if 1\n db 10\n endif\n db 11\nendif\n"),
            "02 03 05 06 08");
  Built twice = build("c segment\nif 1\nelse\nelse\nendif\nc ends\nend\n");
  EXPECT_TRUE(has(twice.out, "A.2139"));
  Built forced = build("c segment\n.err\nc ends\nend\n");
  EXPECT_TRUE(has(forced.out, "A.2001"));
  Built open = build("c segment\nif 1\nc ends\nend\n");
  EXPECT_TRUE(has(open.out, "A.1012"));
  // IF1 blocks are assembled in the first pass only, IF2 in the others.
  EXPECT_EQ(code("if1\n%out first\nendif\nif2\n db 1\nendif\n"), "01");
}

TEST(Directives, ProcessorSelection) {
  EXPECT_TRUE(has(build(".8086\nc segment\n pusha\nc ends\nend\n").out, "A.2011"));
  EXPECT_EQ(code(" pusha\n", {}, ".186\n"), "60");
  EXPECT_TRUE(has(build(".386\n.8087\nc segment\n movzx ax, bl\nc ends\nend\n").out, "A.2011"));
  EXPECT_TRUE(has(build(".287\nc segment\n fsin\nc ends\nend\n").out, "A.2011"));
  EXPECT_TRUE(has(build(".8086\nc segment\n outsb\nc ends\nend\n").out, "A.2011"));
  Built no87 = build(".no87\nc segment\n fld st(1)\nc ends\nend\n");
  EXPECT_TRUE(has(no87.out, "A.2011"));
  EXPECT_EQ(code(" fild word ptr [bx]\n", {}, ".286\n.no87\n"), "DF 07");
  EXPECT_EQ(code(" dw @CPU\n", {}, ".386p\n"), "8F 0D");
  EXPECT_EQ(code(" dw @CPU\n", {}, ".386p\n.mmx\n"), "8F 2D");
  // FWAIT: before 8087 instructions under .8086, never with /nowait.
  EXPECT_EQ(code(" fld st(1)\n"), "9B D9 C1");
  EXPECT_EQ(code(" fld st(1)\n", {}, ".286\n"), "D9 C1");
  EXPECT_EQ(code(" fld st(1)\n", {"/nowait"}), "D9 C1");
  Built untyped = build("c segment\n inc [bx]\nc ends\nend\n");
  EXPECT_TRUE(has(untyped.out, "A.3000"));
  EXPECT_EQ(hexBytes(untyped.data[1]), "FF 07");
  // A TBYTE operand is too large for an integer instruction: warned about
  // and taken as a word.
  Built tbyte = build("c segment\nassume ds:c\nx dt 0\n xor x, 1\n push x\nc ends\nend\n");
  EXPECT_TRUE(has(tbyte.out, "A.3001"));
  EXPECT_EQ(hexBytes(tbyte.data[1].substr(10)), "83 36 00 00 01 FF 36 00 00");
}

TEST(Directives, SymbolKinds) {
  // TYPEDEF, ENUM, LABEL, THIS, EXTERNDEF defined here (a public) and not
  // (an external), /zp publics.
  Built b = build(
      "wt typedef word\nenum red, green = 5, blue\n"
      "externdef here:near, there:near\n"
      "c segment\nassume cs:c, ds:c\n"
      "bytes label byte\nwords dw 1234h\n"
      "here: mov al, bytes+1\n mov ax, wt ptr words\n mov bx, blue\n"
      "t equ this word\n mov t, 1\n call there\n"
      "c ends\nend\n",
      {"/zp"});
  ASSERT_EQ(b.exit, 0) << b.out;
  EXPECT_EQ(hexBytes(b.data[1]), "34 12 A0 00 00 A1 00 00 BB 06 00 C7 06 00 00 01 00 E8 00 00");
  std::string pub, ext;
  for (const omf::Record& r : kasmtest::records(b.object)) {
    if (r.type == 0x90) pub += std::string(r.body.begin(), r.body.end());
    if (r.type == 0x8C) ext += std::string(r.body.begin(), r.body.end());
  }
  EXPECT_NE(pub.find("\x04HERE"), std::string::npos);
  EXPECT_NE(pub.find("\x05" "BYTES"), std::string::npos);  // /zp
  EXPECT_NE(ext.find("\x05THERE"), std::string::npos);
  EXPECT_EQ(ext.find("\x04HERE"), std::string::npos);
}

TEST(Directives, ThisInAnEquateNamesTheLocationOfTheEquate) {
  Built b = build("c segment\nassume cs:c, ds:c\n nop\nt equ this byte\n nop\n nop\n mov t, 1\nc ends\nend\n");
  ASSERT_EQ(b.exit, 0) << b.out;
  EXPECT_EQ(hexBytes(b.data[1]), "90 90 90 C6 06 00 00 01");
  std::string fix;
  for (const omf::Record& r : kasmtest::records(b.object))
    if (r.type == 0x9C) fix = hexBytes(std::string(r.body.begin(), r.body.end()));
  EXPECT_EQ(fix, "C4 05 00 01 01 01 00");  // the offset 1 of the EQU line
}

TEST(Directives, ProcedureLocalLabels) {
  // With /pl the same label name in two procedures is two labels.
  std::string src = "c segment\nassume cs:c\np1 proc\nl: jmp short l\np1 endp\np2 proc\nl: jmp short l\np2 endp\nc ends\nend\n";
  EXPECT_TRUE(has(build(src).out, "A.2003"));
  Built pl = build(src, {"/pl"});
  EXPECT_EQ(pl.exit, 0) << pl.out;
  EXPECT_EQ(hexBytes(pl.data[1]), "EB FE EB FE");
  // LLABEL labels are local to their procedure without /pl, also when used
  // before their definition; outside a procedure LLABEL is warned about.
  Built ll = build("c segment\np1 proc\n jmp short l\nl llabel near\n jmp short l\np1 endp\n"
                   "p2 proc\nl llabel near\n jmp short l\np2 endp\nc ends\nend\n");
  EXPECT_EQ(ll.exit, 0) << ll.out;
  EXPECT_EQ(hexBytes(ll.data[1]), "EB 00 EB FE EB FE");
  EXPECT_TRUE(has(build("c segment\nl llabel near\nc ends\nend\n").out, "A.3033"));
}

TEST(Directives, SimplifiedSourceAndCodeComments) {
  Built a = build(" mov dx, 1\n", {"/a"});
  ASSERT_EQ(a.exit, 0) << a.out;
  std::string d = hexBytes(a.data[1]);
  EXPECT_EQ(d.substr(d.size() - 23), "BA 01 00 B8 00 4C CD 21");
  EXPECT_EQ(code(";-C nop\n", {"/c"}), "90");
  EXPECT_EQ(code(";-C nop\n nop\n"), "90");
}

}  // namespace
