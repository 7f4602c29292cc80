// The fast runner: a DOS program on the unicorn CPU emulator, with the DOS and
// BIOS services it calls answered here.
//
// Interrupt vectors start out pointing at one IRET per vector in a stub area
// at F000:0000 (vector n at F000:n*4). A software INT whose vector still
// points at its stub is serviced at once; when the program has installed its
// own handler, the interrupt is delivered to it as the CPU would, and a handler
// that chains to the old vector reaches the stub, where a code hook services
// the call before the IRET runs. Results in the flags are then written into
// the flags image on the stack, which the IRET restores.
#include <unicorn/unicorn.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/dosrun/dos_files.h"
#include "tools/dosrun/dos_memory.h"
#include "tools/dosrun/dosrun.h"

namespace dosrun {

namespace {

// 1 MB plus 64 KB, so that the highest real-mode address, FFFF:FFFF = 0xFFFF0 + 0xFFFF = 0x10FFEF,
// still lies inside the array.
constexpr uint32_t kMemorySize = 0x110000;
constexpr uint16_t kStubSegment = 0xF000;
// The block chain starts at linear 0x600, above the vectors at 0, the BIOS data at 0x400 and the
// lead byte table at 0x500. It ends at A000, where a PC's video memory begins.
constexpr uint16_t kFirstMcb = 0x0060;
constexpr uint16_t kTopSegment = 0xA000;
constexpr uint16_t kDbcsTableSegment = 0x0050;  // two zero bytes: no lead bytes
constexpr uint32_t kFlagCarry = 0x0001;
constexpr uint32_t kFlagZero = 0x0040;
constexpr uint32_t kFlagTrap = 0x0100;
constexpr uint32_t kFlagInterrupt = 0x0200;

// A copy of the CPU's 16-bit registers. Services change the copy, and writeRegisters stores it
// afterwards; SS, CS and IP are read but not stored by that call.
struct Registers {
  uint16_t ax, bx, cx, dx, si, di, bp, sp, ds, es, ss, cs, ip;
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  void setAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void setAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | v << 8); }
  void setDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
};

// The order must match the field lists in readRegisters and writeRegisters, which pair with it by
// index. The first ten are the ones written back.
const int kRegIds[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
                       UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP, UC_X86_REG_DS, UC_X86_REG_ES,
                       UC_X86_REG_SS, UC_X86_REG_CS, UC_X86_REG_IP};

// What a service wants next: go on with the program, end it normally, or stop with the message in
// error_.
enum class Outcome { Continue, Exit, Fail };

// One run of one program. Host code and the emulated CPU work on the same memory_ array, so a
// service's writes are visible to the program at once. Unicorn calls the static hooks with the
// Machine as self; they lead to service, which hands over to dos or bios.
class Machine {
 public:
  Machine(const RunRequest& request, std::string programBytes, bool isExe);
  // Unicorn is closed in the destructor body, before memory_ is destroyed, because its address
  // space is mapped onto that array.
  ~Machine() {
    if (uc_) uc_close(uc_);
  }
  RunOutcome run();

 private:
  // Memory.
  uint32_t linear(uint16_t seg, uint32_t off) const { return (static_cast<uint32_t>(seg) * 16 + off) % kMemorySize; }
  uint8_t& byteAt(uint16_t seg, uint32_t off) { return memory_[linear(seg, off)]; }
  uint16_t wordAt(uint16_t seg, uint32_t off) { return static_cast<uint16_t>(byteAt(seg, off) | byteAt(seg, off + 1) << 8); }
  void setWord(uint16_t seg, uint32_t off, uint16_t v) {
    byteAt(seg, off) = static_cast<uint8_t>(v);
    byteAt(seg, off + 1) = static_cast<uint8_t>(v >> 8);
  }
  // Stops at the zero byte or after max characters, so a missing terminator cannot run on. The
  // offset wraps within 64 KB, as a 16-bit pointer does.
  std::string asciz(uint16_t seg, uint16_t off, size_t max = 260) {
    std::string s;
    for (size_t i = 0; i < max; ++i) {
      char c = static_cast<char>(byteAt(seg, static_cast<uint16_t>(off + i)));
      if (!c) break;
      s += c;
    }
    return s;
  }
  void putAsciz(uint16_t seg, uint16_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) byteAt(seg, static_cast<uint16_t>(off + i)) = static_cast<uint8_t>(s[i]);
    byteAt(seg, static_cast<uint16_t>(off + s.size())) = 0;
  }

  // Registers and flags.
  Registers readRegisters();
  void writeRegisters(const Registers& r);
  uint32_t readFlags();
  void writeFlags(uint32_t f);
  // The flags a service returns go to the live flags or to the image on the
  // stack that the stub's IRET will pop.
  void setFlag(uint32_t flag, bool on);

  // Loading.
  bool load(std::string* error);
  bool loadCom(uint16_t psp, uint16_t blockSize, std::string* error);
  bool loadExe(uint16_t psp, uint16_t blockSize, std::string* error);
  void buildPsp(uint16_t psp, uint16_t blockEnd, uint16_t env);

  // Interrupts.
  static void onInterrupt(uc_engine* uc, uint32_t intno, void* self);
  static void onStub(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  static void onInstruction(uc_engine*, uint64_t, uint32_t, void* self) { ++static_cast<Machine*>(self)->executed_; }
  static void onTrace(uc_engine* uc, uint64_t address, uint32_t size, void* self);
  std::FILE* traceFile_ = nullptr;
  void deliver(uint32_t intno);
  void service(uint32_t intno);
  Outcome dos(Registers& r);
  Outcome bios(uint32_t intno, Registers& r);
  void dosError(Registers& r, int code) {
    // Remembered so that function 59h can report the latest error again.
    lastError_ = code;
    r.ax = static_cast<uint16_t>(code);
    setFlag(kFlagCarry, true);
  }
  void dosOk() { setFlag(kFlagCarry, false); }
  Outcome fail(const std::string& why);
  Outcome findEntry(Registers& r, bool first);
  int readStdinByte();

  uc_engine* uc_ = nullptr;
  // Must keep its size after construction: both Unicorn and DosMemory hold pointers into it.
  std::vector<uint8_t> memory_;
  RunRequest request_;
  std::string program_;
  bool isExe_;
  std::unique_ptr<DosMemory> blocks_;
  std::unique_ptr<DosFiles> files_;
  // The current PSP, which owns newly allocated blocks. The program can change it with function
  // 50h.
  uint16_t psp_ = 0;
  uint16_t env_ = 0;
  // Where the find functions leave their results. It starts at PSP:0080, over the command tail,
  // until the program sets another with 1Ah.
  uint16_t dtaSeg_ = 0, dtaOff_ = 0x80;
  int lastError_ = 0;
  // True while a service runs at a stub, where the caller's flags lie in the interrupt frame and
  // not in the CPU. Each hook sets it before calling service.
  bool flagsOnStack_ = false;
  uint64_t executed_ = 0;
  bool exited_ = false;
  int exitCode_ = -1;
  std::string error_;
  // One directory search: the matches collected at its start and the next one to hand out. dirKey
  // is kept because the names lack their directory, which is needed to look up sizes.
  struct Search {
    std::vector<std::string> names;
    size_t next = 0;
    std::string dirKey;
  };
  // The DTA holds an index into this list. Entries are not removed during the run, so a program
  // can switch between several searches by switching DTAs.
  std::vector<Search> searches_;
};

Machine::Machine(const RunRequest& request, std::string programBytes, bool isExe)
    : memory_(kMemorySize, 0), request_(request), program_(std::move(programBytes)), isExe_(isExe) {}

Registers Machine::readRegisters() {
  Registers r{};
  uint16_t* fields[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp, &r.sp, &r.ds, &r.es, &r.ss, &r.cs, &r.ip};
  for (size_t i = 0; i < 13; ++i) {
    uint64_t v = 0;
    uc_reg_read(uc_, kRegIds[i], &v);
    *fields[i] = static_cast<uint16_t>(v);
  }
  return r;
}

void Machine::writeRegisters(const Registers& r) {
  const uint16_t fields[] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.ds, r.es};
  for (size_t i = 0; i < 10; ++i) {
    uint64_t v = fields[i];
    uc_reg_write(uc_, kRegIds[i], &v);
  }
}

uint32_t Machine::readFlags() {
  uint64_t f = 0;
  uc_reg_read(uc_, UC_X86_REG_EFLAGS, &f);
  return static_cast<uint32_t>(f);
}

void Machine::writeFlags(uint32_t f) {
  uint64_t v = f;
  uc_reg_write(uc_, UC_X86_REG_EFLAGS, &v);
}

void Machine::setFlag(uint32_t flag, bool on) {
  if (flagsOnStack_) {
    uint64_t ss = 0, sp = 0;
    uc_reg_read(uc_, UC_X86_REG_SS, &ss);
    uc_reg_read(uc_, UC_X86_REG_SP, &sp);
    // The frame holds IP at SP, CS at SP+2 and FLAGS at SP+4. Changing the live flags here would
    // have no effect, since IRET replaces them with this word.
    uint16_t f = wordAt(static_cast<uint16_t>(ss), static_cast<uint16_t>(sp + 4));
    f = static_cast<uint16_t>(on ? (f | flag) : (f & ~flag));
    setWord(static_cast<uint16_t>(ss), static_cast<uint16_t>(sp + 4), f);
  } else {
    uint32_t f = readFlags();
    writeFlags(on ? (f | flag) : (f & ~flag));
  }
}

// Fills the 256-byte program segment prefix. It begins with CD 20, an INT 20h, so a jump to
// PSP:0000 ends the program; the word at 2 is the first segment past its memory.
void Machine::buildPsp(uint16_t psp, uint16_t blockEnd, uint16_t env) {
  std::memset(&memory_[linear(psp, 0)], 0, 256);
  byteAt(psp, 0) = 0xCD;
  byteAt(psp, 1) = 0x20;
  setWord(psp, 2, blockEnd);
  byteAt(psp, 5) = 0x9A;
  for (int v = 0; v < 3; ++v) {  // INT 22h, 23h, 24h as they were at start
    // For v = 1 this stores offset 0x23 * 4 = 0x8C at 0x0E, followed by the stub segment at 0x10:
    // the starting vector of INT 23h.
    setWord(psp, 0x0A + v * 4, static_cast<uint16_t>((0x22 + v) * 4));
    setWord(psp, 0x0C + v * 4, kStubSegment);
  }
  setWord(psp, 0x16, psp);
  // The handle table: one byte for each of 20 handles, FF marking a free one. The words set at
  // 0x32 to 0x36 give its size and its far address.
  const uint8_t jft[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(&memory_[linear(psp, 0x18)], jft, 20);
  setWord(psp, 0x2C, env);
  setWord(psp, 0x32, 20);
  setWord(psp, 0x34, 0x18);
  setWord(psp, 0x36, psp);
  // CD 21 CB is INT 21h followed by RETF, which lets a program make DOS calls by a far call to
  // PSP:0050.
  byteAt(psp, 0x50) = 0xCD;
  byteAt(psp, 0x51) = 0x21;
  byteAt(psp, 0x52) = 0xCB;
  for (int fcb : {0x5C, 0x6C}) {
    for (int i = 1; i < 12; ++i) byteAt(psp, static_cast<uint16_t>(fcb + i)) = ' ';
  }
  std::string tail = request_.commandTail.empty() ? std::string() : " " + request_.commandTail;
  // The length byte is at 0x80 and the text at 0x81. With 126 characters the closing CR lands at
  // 0x81 + 126 = 0xFF, the last byte of the PSP. A tail "A B" is stored as " A B" with length 4.
  if (tail.size() > 126) tail.resize(126);
  byteAt(psp, 0x80) = static_cast<uint8_t>(tail.size());
  for (size_t i = 0; i < tail.size(); ++i) byteAt(psp, static_cast<uint16_t>(0x81 + i)) = static_cast<uint8_t>(tail[i]);
  byteAt(psp, static_cast<uint16_t>(0x81 + tail.size())) = 0x0D;
}

bool Machine::load(std::string* error) {
  // Vectors, stubs and the BIOS data the programs look at.
  for (uint32_t n = 0; n < 256; ++n) {
    // Vector 21h, for example, becomes F000:0084, and the IRET for it is put at that address.
    setWord(0, n * 4, static_cast<uint16_t>(n * 4));
    setWord(0, n * 4 + 2, kStubSegment);
    byteAt(kStubSegment, n * 4) = 0xCF;  // IRET
  }
  setWord(0x40, 0x10, 0x0022 | 0x0002);  // equipment: 80x25 colour, coprocessor
  setWord(0x40, 0x13, 640);

  blocks_ = std::make_unique<DosMemory>(memory_.data(), kFirstMcb, kTopSegment);
  std::string progName = isExe_ ? "C:\\PROG.EXE" : "C:\\PROG.COM";
  // The strings end with an empty one; after it come the word 1 and the program's full path, where
  // DOS programs look for their own name. With these texts the length is 47 bytes, so (47 + 15) /
  // 16 gives 3 paragraphs.
  std::string envText = std::string("PATH=Z:\\") + '\0' + "COMSPEC=Z:\\COMMAND.COM" + '\0' + '\0' + '\1' + '\0' +
                        progName + '\0';
  uint16_t envParas = static_cast<uint16_t>((envText.size() + 15) / 16);
  // Owner 8 (the system's) until the PSP exists: owner 0 would leave the
  // environment free for the next allocation.
  uint16_t env = blocks_->allocate(envParas, 8, nullptr);
  uint16_t largest = 0;
  // Meant to fail: 0xFFFF paragraphs are more than the chain spans, and the failure reports the
  // largest free block, which the program then receives whole.
  blocks_->allocate(0xFFFF, 0, &largest);
  uint16_t psp = blocks_->allocate(largest, 8, nullptr);
  if (!env || !psp) {
    *error = "no memory for the program";
    return false;
  }
  psp_ = psp;
  env_ = env;
  // Owners are the program itself, as DOS records them.
  setWord(static_cast<uint16_t>(env - 1), 1, psp);
  // Each MCB lies one paragraph before its block, and its owner is the word at offset 1.
  setWord(static_cast<uint16_t>(psp - 1), 1, psp);
  blocks_->setName(psp, "PROG");
  std::memcpy(&memory_[linear(env, 0)], envText.data(), envText.size());
  dtaSeg_ = psp;
  dtaOff_ = 0x80;
  return isExe_ ? loadExe(psp, largest, error) : loadCom(psp, largest, error);
}

bool Machine::loadCom(uint16_t psp, uint16_t blockSize, std::string* error) {
  // A COM program needs a full 64 KB segment, 0x1000 paragraphs. Its image starts at 0x100, which
  // leaves 0xFF00 bytes for it.
  if (program_.size() > 0xFF00 || blockSize < 0x1000) {
    *error = "COM file too large for memory";
    return false;
  }
  buildPsp(psp, static_cast<uint16_t>(psp + blockSize), env_);
  std::memcpy(&memory_[linear(psp, 0x100)], program_.data(), program_.size());
  // A zero word on top of the stack lets a plain RET jump to PSP:0000, where the INT 20h ends the
  // program.
  setWord(psp, 0xFFFE, 0);
  Registers r{};
  r.ax = 0;
  r.bx = 0;
  r.cx = 0x00FF;
  r.dx = psp;
  r.si = 0x100;
  r.di = 0xFFFE;
  r.bp = 0x091C;
  r.ds = r.es = psp;
  writeRegisters(r);
  // SP must be set after writeRegisters, which has just stored the zero from r.sp.
  uint64_t seg = psp, sp = 0xFFFE, ip = 0x100;
  uc_reg_write(uc_, UC_X86_REG_SS, &seg);
  uc_reg_write(uc_, UC_X86_REG_SP, &sp);
  uc_reg_write(uc_, UC_X86_REG_CS, &seg);
  uc_reg_write(uc_, UC_X86_REG_IP, &ip);
  return true;
}

// Reads the MZ header, checks that the image fits, shrinks the program's block to the size asked
// for, copies the image to 0x10 paragraphs past the PSP and relocates it. On failure it returns
// false with a message in *error.
bool Machine::loadExe(uint16_t psp, uint16_t blockSize, std::string* error) {
  // Header words are little-endian. A read past the end of the file gives 0, so a cut-off header
  // is caught by the checks below instead of reading outside the string.
  auto u16 = [&](size_t at) -> uint16_t {
    return at + 1 < program_.size()
               ? static_cast<uint16_t>(static_cast<uint8_t>(program_[at]) | static_cast<uint8_t>(program_[at + 1]) << 8)
               : 0;
  };
  uint32_t lastPage = u16(2), pages = u16(4), relocs = u16(6), headerParas = u16(8);
  uint32_t minAlloc = u16(10), maxAlloc = u16(12);
  // The size is counted in 512-byte pages, with the bytes used in the last one given apart; 0
  // there means a full page. For 3 pages and 100 bytes it is 1536 - 412 = 1124.
  uint32_t fileSize = pages * 512 - (lastPage ? 512 - lastPage : 0);
  uint32_t headerBytes = headerParas * 16;
  // The header must lie inside the file as well as inside the size it gives.
  if (pages == 0 || fileSize > program_.size() + 511 || headerBytes > fileSize || headerBytes > program_.size()) {
    *error = "bad EXE header";
    return false;
  }
  // The file may be up to 511 bytes shorter than the header says, so the copy is limited to the
  // bytes that are there.
  uint32_t imageSize = std::min<uint32_t>(fileSize, static_cast<uint32_t>(program_.size())) - headerBytes;
  uint32_t imageParas = (imageSize + 15) / 16;
  // In paragraphs: 0x10 for the PSP, the image rounded up, and the least extra memory the header
  // demands.
  uint32_t need = 0x10 + imageParas + minAlloc;
  if (need > blockSize) {
    *error = "not enough memory for the EXE image";
    return false;
  }
  // DOS gives the program as much as MAXALLOC asks, up to all there is.
  uint32_t want = std::min<uint32_t>(blockSize, 0x10 + imageParas + maxAlloc);
  // Matters when the header's maximum is lower than its minimum: the minimum wins.
  if (want < need) want = need;
  uint16_t largest = 0;
  // This can only keep or shrink the block, since want does not exceed blockSize. The rest becomes
  // available for function 48h.
  blocks_->resize(psp, static_cast<uint16_t>(want), &largest);
  buildPsp(psp, static_cast<uint16_t>(psp + want), env_);
  uint16_t loadSeg = static_cast<uint16_t>(psp + 0x10);
  std::memcpy(&memory_[linear(loadSeg, 0)], program_.data() + headerBytes, imageSize);
  uint32_t table = u16(0x18);
  for (uint32_t i = 0; i < relocs; ++i) {
    uint32_t at = table + i * 4;
    if (at + 4 > program_.size()) {
      *error = "relocation table outside the file";
      return false;
    }
    uint16_t off = u16(at), seg = u16(at + 2);
    // Each entry names a word in the image that holds a segment relative to the image's start.
    // With the PSP at 0x1000 loadSeg is 0x1010, and a stored 0x0020 becomes 0x1030.
    uint16_t target = static_cast<uint16_t>(seg + loadSeg);
    setWord(target, off, static_cast<uint16_t>(wordAt(target, off) + loadSeg));
  }
  Registers r{};
  r.dx = psp;
  r.ds = r.es = psp;
  r.cx = 0x00FF;
  r.bp = 0x091C;
  writeRegisters(r);
  // SS and CS in the header are relative to the image as well, while SP and IP are used as they
  // are.
  uint64_t ss = static_cast<uint16_t>(u16(14) + loadSeg), sp = u16(16);
  uint64_t cs = static_cast<uint16_t>(u16(22) + loadSeg), ip = u16(20);
  uc_reg_write(uc_, UC_X86_REG_SS, &ss);
  uc_reg_write(uc_, UC_X86_REG_SP, &sp);
  uc_reg_write(uc_, UC_X86_REG_CS, &cs);
  uc_reg_write(uc_, UC_X86_REG_IP, &ip);
  return true;
}

// Looks at the vector table in emulated memory each time, so a handler installed by function 25h
// or by a direct write takes effect at once. An untouched vector is answered here without running
// its stub.
void Machine::onInterrupt(uc_engine*, uint32_t intno, void* self) {
  auto* m = static_cast<Machine*>(self);
  uint16_t off = m->wordAt(0, intno * 4), seg = m->wordAt(0, intno * 4 + 2);
  if (seg == kStubSegment && off == intno * 4) {
    m->flagsOnStack_ = false;
    m->service(intno);
  } else {
    m->deliver(intno);
  }
}

void Machine::onTrace(uc_engine*, uint64_t address, uint32_t, void* self) {
  auto* m = static_cast<Machine*>(self);
  Registers r = m->readRegisters();
  // IP is worked out from the address passed to the hook: linear address minus CS * 16.
  r.ip = static_cast<uint16_t>(address - r.cs * 16u);
  std::fprintf(m->traceFile_, "%04X:%04X ax=%04X bx=%04X cx=%04X dx=%04X si=%04X di=%04X bp=%04X sp=%04X ds=%04X es=%04X\n",
               r.cs, r.ip, r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.ds, r.es);
}

void Machine::onStub(uc_engine*, uint64_t address, uint32_t, void* self) {
  auto* m = static_cast<Machine*>(self);
  uint32_t offset = static_cast<uint32_t>(address - kStubSegment * 16u);
  // Only the first byte of each 4-byte slot holds an IRET. Offset 0x84 belongs to interrupt 0x84 /
  // 4 = 0x21.
  if (offset % 4 != 0) return;
  m->flagsOnStack_ = true;
  m->service(offset / 4);
}

// The CPU's own interrupt entry: FLAGS, CS and IP are pushed, IF and TF
// cleared, and CS:IP loaded from the vector.
void Machine::deliver(uint32_t intno) {
  Registers r = readRegisters();
  uint32_t f = readFlags();
  // Three words are pushed. The 16-bit cast makes SP wrap within the stack segment, as it does on
  // the CPU.
  uint16_t sp = static_cast<uint16_t>(r.sp - 6);
  setWord(r.ss, static_cast<uint16_t>(sp + 4), static_cast<uint16_t>(f));
  setWord(r.ss, static_cast<uint16_t>(sp + 2), r.cs);
  setWord(r.ss, sp, r.ip);
  uint64_t v = sp;
  uc_reg_write(uc_, UC_X86_REG_SP, &v);
  writeFlags(f & ~(kFlagTrap | kFlagInterrupt));
  uint64_t cs = wordAt(0, intno * 4 + 2), ip = wordAt(0, intno * 4);
  uc_reg_write(uc_, UC_X86_REG_CS, &cs);
  uc_reg_write(uc_, UC_X86_REG_IP, &ip);
}

// Adds the current CS:IP to the message, so that the place in the program can be found. The text
// reaches the caller through error_ when run sees that the program did not exit.
Outcome Machine::fail(const std::string& why) {
  Registers r = readRegisters();
  char where[32];
  std::snprintf(where, sizeof where, " at %04X:%04X", r.cs, r.ip);
  error_ = why + where;
  return Outcome::Fail;
}

// Runs one service on a copy of the registers. The copy is written back only if the program goes
// on; flags are not part of it, because setFlag has already put them where they belong.
void Machine::service(uint32_t intno) {
  Registers r = readRegisters();
  Outcome o;
  if (intno == 0x21) {
    o = dos(r);
  } else if (intno == 0x20 || intno == 0x27) {
    // INT 20h carries no exit code, so it counts as 0. INT 27h, which would leave the program
    // resident, is treated as an ordinary end.
    exitCode_ = 0;
    o = Outcome::Exit;
  } else {
    o = bios(intno, r);
  }
  if (o == Outcome::Continue) {
    writeRegisters(r);
    return;
  }
  if (o == Outcome::Exit) exited_ = true;
  uc_emu_stop(uc_);
}

// Goes through handle 0 and not straight to the input text, so a program that has redirected
// handle 0 reads from its new source. Returns -1 at the end of input or on an error.
int Machine::readStdinByte() {
  uint8_t c = 0;
  uint32_t got = 0;
  files_->read(0, &c, 1, &got);
  return got ? c : -1;
}

// Find first collects all matches and stores their slot in the DTA's reserved area; find next
// takes the slot from there. Both then hand out one entry, so a first call without matches also
// ends with error 0x12.
Outcome Machine::findEntry(Registers& r, bool first) {
  uint16_t slot;
  if (first) {
    std::string pattern = asciz(r.ds, r.dx);
    Search s;
    // Bit 4 of the requested attributes is the directory bit; without it only files are listed.
    s.names = files_->find(pattern, (r.cx & 0x10) != 0);
    slot = static_cast<uint16_t>(searches_.size());
    searches_.push_back(std::move(s));
    auto dir = files_->resolve(pattern);
    std::string key = dir ? *dir : std::string();
    size_t cut = key.rfind('\\');
    searches_.back().dirKey = cut == std::string::npos ? std::string() : key.substr(0, cut);
    setWord(dtaSeg_, dtaOff_ + 0x0D, slot);
    byteAt(dtaSeg_, dtaOff_) = 3;
  } else {
    slot = wordAt(dtaSeg_, dtaOff_ + 0x0D);
    // The slot comes from program memory, so it is checked before it is used as an index.
    if (slot >= searches_.size()) {
      dosError(r, 0x12);
      return Outcome::Continue;
    }
  }
  Search& s = searches_[slot];
  if (s.next >= s.names.size()) {
    dosError(r, 0x12);
    return Outcome::Continue;
  }
  std::string name = s.names[s.next++];
  // DosFiles::find marks directories with a trailing backslash, which must go before the name is
  // shown to the program.
  bool isDir = !name.empty() && name.back() == '\\';
  if (isDir) name.pop_back();
  std::string key = s.dirKey.empty() ? name : s.dirKey + "\\" + name;
  byteAt(dtaSeg_, dtaOff_ + 0x15) = isDir ? 0x10 : 0x20;
  setWord(dtaSeg_, dtaOff_ + 0x16, 0);
  setWord(dtaSeg_, dtaOff_ + 0x18, 0x0021);  // 1980-01-01
  uint32_t size = isDir ? 0 : files_->fileSize(key);
  setWord(dtaSeg_, dtaOff_ + 0x1A, static_cast<uint16_t>(size));
  setWord(dtaSeg_, dtaOff_ + 0x1C, static_cast<uint16_t>(size >> 16));
  // The name field takes 13 bytes, 12 for an 8.3 name and one for the zero. It is cleared first so
  // that nothing of a longer earlier name remains.
  for (int i = 0; i < 13; ++i) byteAt(dtaSeg_, dtaOff_ + 0x1E + i) = 0;
  putAsciz(dtaSeg_, dtaOff_ + 0x1E, name.substr(0, 12));
  r.ax = 0;
  dosOk();
  return Outcome::Continue;
}

// Answers INT 21h, chosen by AH. Paths that end in ok or err set the carry flag; those that return
// Continue directly leave it as the program had it, apart from what a nested call does.
Outcome Machine::dos(Registers& r) {
  auto ok = [&]() {
    dosOk();
    return Outcome::Continue;
  };
  auto err = [&](int code) {
    dosError(r, code);
    return Outcome::Continue;
  };
  auto result = [&](int code) { return code ? err(code) : ok(); };
  auto writeOut = [&](uint8_t c) {
    uint32_t put = 0;
    files_->write(1, &c, 1, &put);
  };
  switch (r.ah()) {
    case 0x00: exitCode_ = 0; return Outcome::Exit;
    case 0x01: case 0x07: case 0x08: {
      int c = readStdinByte();
      // At the end of input the program gets 1A, the Ctrl-Z that DOS text programs take as end of
      // file.
      if (c < 0) c = 0x1A;
      if (r.ah() == 0x01) writeOut(static_cast<uint8_t>(c));
      r.setAl(static_cast<uint8_t>(c));
      return Outcome::Continue;
    }
    case 0x02: writeOut(r.dl()); r.setAl(r.dl()); return Outcome::Continue;
    case 0x06:
      if (r.dl() == 0xFF) {
        int c = files_->inputReady(0) ? readStdinByte() : -1;
        // The zero flag tells the program that no character was ready, since AL = 0 could also be
        // a real byte.
        setFlag(kFlagZero, c < 0);
        r.setAl(c < 0 ? 0 : static_cast<uint8_t>(c));
      } else {
        writeOut(r.dl());
        r.setAl(r.dl());
      }
      return Outcome::Continue;
    case 0x09: {
      // The text ends at '$', which is not printed. The limit of 64 KB ends the loop if there is
      // none.
      for (uint32_t i = 0; i < 0x10000; ++i) {
        uint8_t c = memory_[(linear(r.ds, r.dx) + i) % kMemorySize];
        if (c == '$') break;
        writeOut(c);
      }
      r.setAl('$');
      return Outcome::Continue;
    }
    case 0x0A: {
      // The first byte is the buffer's size including the CR, the second receives the count
      // without it, and the text follows. With a size of 5 at most 4 characters are stored; for
      // "AB" the count is 2 and the CR goes to buf + 4.
      uint32_t buf = linear(r.ds, r.dx);
      uint8_t max = memory_[buf];
      uint8_t n = 0;
      while (max > 0) {
        int c = readStdinByte();
        if (c < 0 || c == 0x0D) {
          writeOut(0x0D);
          break;
        }
        if (n + 1 >= max) continue;  // the buffer is full: only CR is taken
        memory_[(buf + 2 + n) % kMemorySize] = static_cast<uint8_t>(c);
        ++n;
        writeOut(static_cast<uint8_t>(c));
      }
      memory_[(buf + 1) % kMemorySize] = n;
      memory_[(buf + 2 + n) % kMemorySize] = 0x0D;
      return Outcome::Continue;
    }
    case 0x0B: r.setAl(files_->inputReady(0) ? 0xFF : 0x00); return Outcome::Continue;
    case 0x0C: {
      // Real DOS empties the keyboard buffer first. Here input is the request's text, so nothing
      // is dropped and only the wanted input function runs, through a nested call with AH replaced
      // for its duration.
      uint8_t sub = r.al();
      if (sub == 0x01 || sub == 0x06 || sub == 0x07 || sub == 0x08 || sub == 0x0A) {
        r.setAh(sub);
        Outcome o = dos(r);
        r.setAh(0x0C);
        return o;
      }
      r.setAl(0);
      return Outcome::Continue;
    }
    case 0x0D: return Outcome::Continue;
    case 0x0E: r.setAl(5); return Outcome::Continue;
    // Drives count from 0 here, so 2 is C:. Other functions, such as 47h, count from 1 and use 0
    // for the current drive.
    case 0x19: r.setAl(2); return Outcome::Continue;
    case 0x1A: dtaSeg_ = r.ds; dtaOff_ = r.dx; return Outcome::Continue;
    case 0x25:
      // Writes the vector table that onInterrupt consults, so the next INT with this number goes
      // to the program's handler.
      setWord(0, r.al() * 4u, r.dx);
      setWord(0, r.al() * 4u + 2, r.ds);
      return Outcome::Continue;
    case 0x2A: case 0x2C: {
      std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      if (r.ah() == 0x2A) {
        r.cx = static_cast<uint16_t>(t.tm_year + 1900);
        r.dx = static_cast<uint16_t>((t.tm_mon + 1) << 8 | t.tm_mday);
        r.setAl(static_cast<uint8_t>(t.tm_wday));
      } else {
        r.cx = static_cast<uint16_t>(t.tm_hour << 8 | t.tm_min);
        r.dx = static_cast<uint16_t>(t.tm_sec << 8);
      }
      return Outcome::Continue;
    }
    case 0x2B: case 0x2D: r.setAl(0); return Outcome::Continue;
    case 0x2F: r.es = dtaSeg_; r.bx = dtaOff_; return Outcome::Continue;
    // AL is the major and AH the minor version, so this reports DOS 5.0.
    case 0x30: r.ax = 0x0005; r.bx = 0xFF00; r.cx = 0; return Outcome::Continue;
    case 0x33:
      if (r.al() == 0x00) r.setDl(0);
      else if (r.al() == 0x05) r.setDl(3);
      else if (r.al() == 0x06) { r.bx = 0x0005; r.dx = 0; }
      return Outcome::Continue;
    case 0x35:
      r.bx = wordAt(0, r.al() * 4u);
      r.es = wordAt(0, r.al() * 4u + 2);
      return Outcome::Continue;
    // Fixed figures: 8 sectors per cluster, 512 bytes per sector and 0x4000 free clusters, which
    // makes 8 * 512 * 16384 = 67108864 bytes free.
    case 0x36: r.ax = 8; r.bx = 0x4000; r.cx = 512; r.dx = 0x7FFF; return Outcome::Continue;
    case 0x37:
      if (r.al() == 0) r.setDl('/');
      r.setAl(0);
      return Outcome::Continue;
    case 0x39: return result(files_->makeDirectory(asciz(r.ds, r.dx)));
    case 0x3A: return result(files_->removeDirectory(asciz(r.ds, r.dx)));
    case 0x3B: return result(files_->changeDirectory(asciz(r.ds, r.dx)));
    case 0x3C: case 0x5B: {
      int h = 0;
      int e = files_->create(asciz(r.ds, r.dx), r.ah() == 0x5B, &h);
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(h);
      return ok();
    }
    case 0x3D: {
      int h = 0;
      int e = files_->open(asciz(r.ds, r.dx), r.al() & 7, &h);
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(h);
      return ok();
    }
    case 0x3E: return result(files_->close(r.bx));
    case 0x3F: {
      std::vector<uint8_t> buf(r.cx);
      uint32_t got = 0;
      int e = files_->read(r.bx, buf.data(), r.cx, &got);
      if (e) return err(e);
      uint32_t at = linear(r.ds, r.dx);
      // Bytes are copied one at a time so that a buffer near the top of memory wraps to its start
      // instead of leaving the array.
      for (uint32_t i = 0; i < got; ++i) memory_[(at + i) % kMemorySize] = buf[i];
      r.ax = static_cast<uint16_t>(got);
      return ok();
    }
    case 0x40: {
      // CX = 0 still has to reach DosFiles::write, because a write of no bytes sets the file's
      // length.
      std::vector<uint8_t> buf(r.cx);
      uint32_t at = linear(r.ds, r.dx);
      for (uint32_t i = 0; i < r.cx; ++i) buf[i] = memory_[(at + i) % kMemorySize];
      uint32_t put = 0;
      int e = files_->write(r.bx, buf.data(), r.cx, &put);
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(put);
      return ok();
    }
    case 0x41: return result(files_->remove(asciz(r.ds, r.dx)));
    case 0x42: {
      uint32_t pos = 0;
      // CX:DX is a signed 32-bit offset: CX = FFFF and DX = FFF0 mean -16.
      int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(r.cx) << 16 | r.dx);
      int e = files_->seek(r.bx, r.al(), offset, &pos);
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(pos);
      r.dx = static_cast<uint16_t>(pos >> 16);
      return ok();
    }
    case 0x43: {
      uint16_t attr = 0;
      int e = files_->attributes(asciz(r.ds, r.dx), &attr);
      if (e) return err(e);
      // Only a query returns a value. Setting attributes checks that the name exists and then
      // succeeds without storing anything.
      if (r.al() == 0) r.cx = attr;
      return ok();
    }
    case 0x44:
      switch (r.al()) {
        case 0x00: {
          int info = files_->deviceInfo(r.bx);
          if (info < 0) return err(6);
          r.dx = static_cast<uint16_t>(info);
          r.ax = static_cast<uint16_t>(info);
          return ok();
        }
        case 0x01: return files_->deviceInfo(r.bx) < 0 ? err(6) : ok();
        case 0x06: r.setAl(files_->inputReady(r.bx) ? 0xFF : 0x00); return ok();
        case 0x07: r.setAl(0xFF); return ok();
        case 0x08: r.ax = 1; return ok();
        case 0x09: case 0x0A: r.dx = 0; return ok();
        default: return err(1);
      }
    case 0x45: {
      int h = 0;
      int e = files_->duplicate(r.bx, &h);
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(h);
      return ok();
    }
    case 0x46: return result(files_->forceDuplicate(r.bx, r.cx));
    case 0x47:
      // 0 is the current drive and 3 is C:, the one drive there is; others get error 15, invalid
      // drive.
      if (r.dl() != 0 && r.dl() != 3) return err(15);
      putAsciz(r.ds, r.si, files_->currentDirectory());
      r.ax = 0x0100;
      return ok();
    case 0x48: {
      uint16_t largest = 0;
      uint16_t seg = blocks_->allocate(r.bx, psp_, &largest);
      if (!seg) {
        // On failure BX tells the program how much it could have, which many use to ask again with
        // that size.
        r.bx = largest;
        return err(8);
      }
      r.ax = seg;
      return ok();
    }
    case 0x49: return result(blocks_->release(r.es));
    case 0x4A: {
      uint16_t largest = 0;
      int e = blocks_->resize(r.es, r.bx, &largest);
      if (e == 8) r.bx = largest;
      // The PSP's word at 2 must follow the block's new end, because programs read it to learn
      // where their memory stops.
      if (!e && r.es == psp_) setWord(psp_, 2, static_cast<uint16_t>(psp_ + r.bx));
      return result(e);
    }
    case 0x4B: return err(2);
    // Function 31h would keep the program resident; here it ends the run like 4Ch, with AL as the
    // exit code.
    case 0x31: case 0x4C: exitCode_ = r.al(); return Outcome::Exit;
    case 0x4D: r.ax = 0; return Outcome::Continue;
    case 0x4E: return findEntry(r, true);
    case 0x4F: return findEntry(r, false);
    case 0x50: psp_ = r.bx; return Outcome::Continue;
    case 0x51: case 0x62: r.bx = psp_; return Outcome::Continue;
    case 0x54: r.setAl(0); return Outcome::Continue;
    case 0x56: return result(files_->rename(asciz(r.ds, r.dx), asciz(r.es, r.di)));
    case 0x57:
      if (files_->deviceInfo(r.bx) < 0) return err(6);
      if (r.al() == 0) {
        r.cx = 0;
        r.dx = 0x0021;
      }
      return ok();
    case 0x58:
      if (r.al() == 0 || r.al() == 2) r.ax = 0;
      return ok();
    case 0x59:
      r.ax = static_cast<uint16_t>(lastError_);
      r.bx = 0x0101;
      r.cx = static_cast<uint16_t>((r.cx & 0x00FF) | 0x0200);
      return Outcome::Continue;
    case 0x5A: {
      std::string dir = asciz(r.ds, r.dx);
      // Tries TMP00000.$$$, TMP00001.$$$ and so on until a name is unused. The name is joined
      // directly to the caller's path, so "C:\T\" needs its final backslash, and is then appended
      // to that path in program memory.
      for (int i = 0;; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "TMP%05d.$$$", i % 100000);
        int h = 0;
        int e = files_->create(dir + name, true, &h);
        // 0x50 means that the name is taken; any other error, such as a missing directory, would
        // recur with the next name and ends the search.
        if (e == 0x50) continue;
        if (e) return err(e);
        putAsciz(r.ds, static_cast<uint16_t>(r.dx + dir.size()), name);
        r.ax = static_cast<uint16_t>(h);
        return ok();
      }
    }
    case 0x5C: return ok();
    case 0x63:
      // DS:SI points at two zero bytes, an empty list of lead byte ranges, so the program sees a
      // system without double-byte characters.
      r.ds = kDbcsTableSegment;
      r.si = 0;
      r.setAl(0);
      return ok();
    case 0x66:
      if (r.al() == 1) {
        r.bx = 437;
        r.dx = 437;
      }
      return ok();
    case 0x67: case 0x68: case 0x6A: return ok();
    case 0x6C: {
      std::string name = asciz(r.ds, r.si);
      uint16_t attr = 0;
      bool exists = files_->attributes(name, &attr) == 0;
      // The low bits say what to do with an existing file, 1 to open and 2 to replace it; 0x10
      // allows a missing one to be created. CX reports the result: 1 opened, 2 created, 3
      // replaced.
      int action = r.dx;
      int h = 0, e = 0;
      uint16_t how = 0;
      if (exists && (action & 0x03) == 1) {
        e = files_->open(name, r.bx & 7, &h);
        how = 1;
      } else if (exists && (action & 0x03) == 2) {
        e = files_->create(name, false, &h);
        how = 3;
      } else if (!exists && (action & 0x10)) {
        e = files_->create(name, false, &h);
        how = 2;
      } else {
        e = exists ? 0x50 : 2;
      }
      if (e) return err(e);
      r.ax = static_cast<uint16_t>(h);
      r.cx = how;
      return ok();
    }
    default: {
      char what[48];
      std::snprintf(what, sizeof what, "unsupported INT 21h function AH=%02Xh", r.ah());
      return fail(what);
    }
  }
}

// Answers the interrupts other than 20h, 21h and 27h. CPU exceptions arrive here too when the
// program has no handler of its own, and they stop the run with a message, as do interrupts
// without a case.
Outcome Machine::bios(uint32_t intno, Registers& r) {
  char what[64];
  switch (intno) {
    case 0x10:
      // Teletype output goes to handle 2 and thus normally to the console text, apart from
      // redirected standard output. The other answers describe 80-column text mode 3 with the
      // cursor at the top left.
      if (r.ah() == 0x0E) {
        uint32_t put = 0;
        uint8_t c = r.al();
        files_->write(2, &c, 1, &put);
      } else if (r.ah() == 0x0F) {
        r.ax = 0x5003;
        r.bx &= 0x00FF;
      } else if (r.ah() == 0x03) {
        r.cx = 0x0607;
        r.dx = 0;
      }
      return Outcome::Continue;
    case 0x11: r.ax = wordAt(0x40, 0x10); return Outcome::Continue;
    case 0x12: r.ax = wordAt(0x40, 0x13); return Outcome::Continue;
    case 0x15:
      if (r.ah() == 0x88) {
        r.ax = 0;
        setFlag(kFlagCarry, false);
      } else {
        r.setAh(0x86);
        setFlag(kFlagCarry, true);
      }
      return Outcome::Continue;
    case 0x16:
      if (r.ah() == 0x01 || r.ah() == 0x11) {
        // A set zero flag means that no key is waiting, so programs that poll the keyboard go on.
        setFlag(kFlagZero, true);
        return Outcome::Continue;
      }
      if (r.ah() == 0x02 || r.ah() == 0x12) {
        r.setAl(0);
        return Outcome::Continue;
      }
      // A blocking key read could never be satisfied, so the run stops here instead of waiting.
      return fail("keyboard input (INT 16h) is not available");
    case 0x1A:
      if (r.ah() == 0x00) {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        // The BIOS clock counts about 18.2 ticks per second since midnight. 01:00:00 gives 3600 *
        // 182 / 10 = 65520 ticks, so CX is 0 and DX is 0xFFF0.
        uint32_t ticks = static_cast<uint32_t>((t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) * 182 / 10);
        r.cx = static_cast<uint16_t>(ticks >> 16);
        r.dx = static_cast<uint16_t>(ticks);
        r.setAl(0);
      }
      return Outcome::Continue;
    case 0x2F:
      if (r.al() == 0x00) r.setAl(0);
      return Outcome::Continue;
    case 0x33:
      if (r.ax == 0) r.ax = 0;
      return Outcome::Continue;
    case 0x08: case 0x1B: case 0x1C: case 0x28: return Outcome::Continue;
    case 0x23: exitCode_ = 0; return Outcome::Exit;
    case 0x00: return fail("divide error");
    case 0x03: return fail("breakpoint");
    case 0x04: return fail("overflow interrupt");
    case 0x05: return fail("bound range exceeded");
    case 0x06: return fail("invalid opcode");
    case 0x07: return fail("coprocessor not available");
    default:
      std::snprintf(what, sizeof what, "unsupported interrupt %02Xh (AH=%02Xh)", intno, r.ah());
      return fail(what);
  }
}

// Sets up CPU, drive and memory, loads the program, installs the hooks, runs it and then works out
// why it stopped. The engine must be open and mapped before load, which writes the starting
// registers into it.
RunOutcome Machine::run() {
  RunOutcome outcome;
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc_) != UC_ERR_OK) {
    outcome.error = "the CPU emulator cannot be started";
    return outcome;
  }
  // Maps the array itself and makes no copy, which is what lets host code and program share
  // memory.
  uc_mem_map_ptr(uc_, 0, kMemorySize, UC_PROT_ALL, memory_.data());
  std::map<std::string, std::string> drive = request_.files;
  // Placed after the request's files, so the program replaces one of the same name.
  drive[isExe_ ? "PROG.EXE" : "PROG.COM"] = program_;
  files_ = std::make_unique<DosFiles>(drive, request_.stdinData);
  files_->setCapacity(request_.diskBytes);
  // A copy, taken after DosFiles has normalised the names and before the program runs. A reference
  // would follow the changes and show no differences.
  const std::map<std::string, std::string> initial = files_->files();
  std::string error;
  if (!load(&error) || request_.loadOnly) {
    // A load-only run ends with completed false and the text "loaded", which tells a good load
    // from a loader message.
    outcome.error = request_.loadOnly && error.empty() ? "loaded" : error;
    return outcome;
  }
  uc_hook intrHook, stubHook;
  // With a start address above the end address, as in 1 and 0, Unicorn applies a hook everywhere.
  // The stub hook below is limited to the 256 * 4 bytes of the stub area.
  uc_hook_add(uc_, &intrHook, UC_HOOK_INTR, reinterpret_cast<void*>(&Machine::onInterrupt), this, 1, 0);
  uc_hook_add(uc_, &stubHook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::onStub), this, kStubSegment * 16u,
              kStubSegment * 16u + 0x3FF);
  // Counting every instruction costs a call each, so only when asked.
  uc_hook countHook;
  if (request_.countInstructions)
    uc_hook_add(uc_, &countHook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::onInstruction), this, 1, 0);
  // DOSRUN_TRACE=FILE writes CS:IP and the main registers of every
  // instruction to FILE (for looking into a misbehaving program by hand).
  uc_hook traceHook;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
  if (const char* path = std::getenv("DOSRUN_TRACE")) {
    trace.reset(std::fopen(path, "w"));
    if (trace) {
      // traceFile_ only borrows the file; trace closes it when run returns, after emulation has
      // ended.
      traceFile_ = trace.get();
      uc_hook_add(uc_, &traceHook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::onTrace), this, 1, 0);
    }
  }
  uint64_t cs = 0, ip = 0;
  uc_reg_read(uc_, UC_X86_REG_CS, &cs);
  uc_reg_read(uc_, UC_X86_REG_IP, &ip);
  // The end address lies outside mapped memory, so the run does not end by arriving there. It ends
  // when a service stops it, on a CPU error or a halt, or at the instruction limit.
  uc_err e = uc_emu_start(uc_, cs * 16 + ip, kMemorySize + 0x1000, 0, request_.instructionLimit);
  outcome.out = files_->stdoutText();
  outcome.errOut = files_->consoleText();
  outcome.instructions = executed_;
  for (auto& [name, data] : files_->files()) {
    if (name == "PROG.EXE" || name == "PROG.COM") continue;
    auto before = initial.find(name);
    if (before == initial.end() || before->second != data) outcome.files[name] = data;
  }
  // A normal exit is checked first, then a service's message, then Unicorn's own error. What is
  // left is a stop without an error: a halt or the instruction limit.
  if (exited_) {
    outcome.completed = true;
    outcome.exitCode = exitCode_ & 0xFF;
    return outcome;
  }
  if (!error_.empty()) {
    outcome.error = error_;
  } else if (e != UC_ERR_OK) {
    Registers r = readRegisters();
    char where[96];
    std::snprintf(where, sizeof where, "CPU emulator stopped: %s at %04X:%04X", uc_strerror(e), r.cs, r.ip);
    outcome.error = where;
  } else {
    Registers r = readRegisters();
    // HLT is the single byte F4 and leaves IP just behind it, so the byte before IP tells a halt
    // from a run that used up its limit.
    bool halted = byteAt(r.cs, static_cast<uint16_t>(r.ip - 1)) == 0xF4;
    outcome.timedOut = !halted;
    outcome.error = halted ? "the program halted the CPU" : "the instruction limit was reached";
  }
  return outcome;
}

}  // namespace

RunOutcome runInEmulator(const RunRequest& request) {
  auto bytes = platform::readWholeFile(request.program);
  if (!bytes) {
    RunOutcome o;
    o.error = "cannot read " + request.program;
    return o;
  }
  // Must be worked out before the next line moves the bytes into the Machine.
  bool isExe = bytes->size() >= 2 && (bytes->compare(0, 2, "MZ") == 0 || bytes->compare(0, 2, "ZM") == 0);
  Machine m(request, std::move(*bytes), isExe);
  return m.run();
}

}  // namespace dosrun
