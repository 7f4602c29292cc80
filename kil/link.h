#pragma once
// The linker's records and its one global link state.
//
// The linker is written as procedures over this state: the settings from the
// command line, the module, segment, group and symbol records of pass one,
// the placement results, and the files open during the run. Records live in
// pool memory (rtl/memory.h) and are never freed before exit; their names are
// pool strings, and segment, class and group names are interned so that equal
// names share one string.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kil/output_file.h"
#include "rtl/buffered_file.h"

namespace kil {

enum class OutputKind { Exe, Com, Bin, Hex };
enum class Combine : uint8_t { Private, Public, Stack, Common };
enum class SegmentState : uint8_t { Unplaced, Placed, Absolute, SetAside };
enum class PlaceMode : uint8_t { None, Place, NoOutput };

struct SegmentRecord;
struct GroupRecord;
struct ObjectModuleEntry;

// An (offset, length) pair of a data record written into a segment.
struct DataRange {
  uint32_t offset;
  uint32_t length;
  DataRange* next;
};

struct SegmentRecord {
  std::string_view name;       // interned
  std::string_view className;  // interned
  uint32_t length = 0;
  uint32_t alignment = 1;      // 0 absolute, 1, 2, 4, 16, 256
  Combine combine = Combine::Private;
  SegmentState state = SegmentState::Unplaced;
  bool head = false;
  uint32_t frame = 0;          // start of the combined segment this part belongs to
  uint32_t start = 0;          // this part's first byte
  SegmentRecord* nextInModule = nullptr;
  SegmentRecord* nextOverall = nullptr;
  SegmentRecord* nextInChain = nullptr;
  DataRange* ranges = nullptr;
  DataRange* lastRange = nullptr;
  uint32_t combinedEnd = 0;    // for a head: end of the combined segment
  uint32_t ordinal = 0;        // position in the global list (placement)
  bool communalArea = false;   // a FAR_BSS segment made for FAR communals
  bool groupCommunals = false; // c_common made for NEAR communals of DGROUP
  bool isStack() const { return combine == Combine::Stack; }
};

struct SegmentNode {
  SegmentRecord* segment;
  SegmentNode* next;
};

struct GroupRecord {
  std::string_view name;  // interned
  uint32_t base = 0;
  bool absoluteBase = false;            // the base comes from an absolute segment
  SegmentNode* members = nullptr;       // distinct segment names, first GRPDEF entry naming each
  SegmentNode* lastMember = nullptr;
  SegmentNode* memberships = nullptr;   // every segment named, newest first
  GroupRecord* next = nullptr;
};

struct GroupNode {
  GroupRecord* group;
  GroupNode* next;
};

struct ObjectModuleEntry {
  std::string_view displayName;
  std::string_view filePath;
  uint64_t fileOffset = 0;
  std::string_view bytes;           // the whole file, kept from pass one (may be empty)
  uint32_t segmentCount = 0;
  uint32_t groupCount = 0;
  SegmentRecord* segments = nullptr;
  SegmentRecord* lastSegment = nullptr;
  GroupNode* groups = nullptr;
  GroupNode* lastGroup = nullptr;
  ObjectModuleEntry* next = nullptr;
};

enum : uint8_t { kCommunalNone = 0, kCommunalFar = 0x61, kCommunalNear = 0x62 };

struct SymbolEntry {
  SymbolEntry* nextInBucket = nullptr;
  uint8_t kind = 1;                    // 1 symbol, 2 interned name
  std::string_view name;
  SegmentRecord* segment = nullptr;
  GroupRecord* group = nullptr;
  uint32_t offset = 0;
  uint8_t communalKind = kCommunalNone;
  bool unresolved = false;
  bool absolute = false;               // a public without base segment
  uint32_t communalSize = 0;
  std::string_view definingModule;
  SymbolEntry* nextPublic = nullptr;
};

struct PlacementEntry {
  std::string name;
  uint32_t paragraph = 0;
  bool addressGiven = false;
  uint32_t placeAddress = 0;
  PlaceMode mode = PlaceMode::None;
};

struct RelocationEntry {
  uint32_t address;
};

struct Settings {
  std::vector<std::string> objects;
  std::vector<std::string> libraryPath;
  std::string outputName;
  bool outputGiven = false;
  bool mapRequested = false;
  std::string mapName;
  bool mapNameGiven = false;
  bool com = false;
  bool bin = false;
  bool hex = false;
  uint32_t binBase = 0;
  bool dosseg = false;
  bool minimalHeader = false;
  bool caseSensitive = false;
  bool keepUnresolved = false;
  uint32_t minAlloc = 0;
  bool minAllocGiven = false;
  uint32_t maxAlloc = 0;
  bool maxAllocGiven = false;
  long extraStack = 0;
  bool extraStackGiven = false;
  bool allow32 = false;
  bool preferLinear = false;
  bool warningsExit1 = false;
  bool errorsExit0 = false;
  bool printModules = false;
  bool printCause = false;
  bool mapPerObject = false;
  bool noLogo = false;
  bool noBanner = false;
  bool verbose = false;
  bool keepItr = false;
  bool smallBuffers = false;
  std::vector<PlacementEntry> placements;
  OutputKind outputKind() const {
    if (hex) return OutputKind::Hex;
    if (com) return OutputKind::Com;
    if (bin) return OutputKind::Bin;
    return OutputKind::Exe;
  }
};

constexpr int kSymbolBuckets = 16381;
constexpr size_t kMaxNamesPerModule = 10000;
constexpr size_t kMaxSegmentsPerModule = 10000;
constexpr size_t kMaxGroups = 1000;
constexpr size_t kMaxExternalsPerModule = 10000;
constexpr size_t kMaxDefaultLibraries = 30;
constexpr size_t kMaxLibraryPaths = 50;
// A program image reaches at most the 16 MB a 286 or 386 can address in real
// or 16-bit protected mode; an address past that comes from a bogus segment
// length and is refused (fatal 1026) rather than wrapped around.
constexpr uint64_t kMaxImage = 0x1000000;

struct LinkState {
  Settings settings;
  // File names.
  std::string stem;
  std::string outputName;
  std::string mapName;
  std::string debugName;

  // Pass one.
  ObjectModuleEntry* modules = nullptr;
  ObjectModuleEntry* lastModule = nullptr;
  SegmentRecord* segments = nullptr;
  SegmentRecord* lastSegment = nullptr;
  GroupRecord* groups = nullptr;
  GroupRecord* lastGroup = nullptr;
  size_t groupCount = 0;
  SymbolEntry* buckets[kSymbolBuckets] = {};
  SymbolEntry* publics = nullptr;
  SymbolEntry* lastPublic = nullptr;
  long unresolvedCount = 0;
  bool nearCommunals = false;
  bool farCommunals = false;
  std::vector<std::string> defaultLibraries{std::string()};
  bool defaultLibraryWarned = false;
  int debugInterrupt = 0;
  bool placementColumn = false;

  // Placement.
  bool stackSeen = false;
  uint32_t stackStart = 0;
  uint32_t stackSize = 0;
  bool extraStackUsed = false;
  uint32_t memoryImageEnd = 0;

  // Pass two.
  std::vector<RelocationEntry> relocations;
  uint64_t imageEnd = 0;
  bool entrySet = false;
  uint16_t entryCs = 0;
  uint16_t entryIp = 0;
  bool hexOffsetWarned = false;
  bool decreasingOffsetWarned = false;
  uint16_t exeChecksum = 0;
  bool linked = false;  // the output was written

  // Files.
  std::unique_ptr<OutputFile> map;
  std::unique_ptr<OutputFile> debug;
  std::unique_ptr<OutputFile> output;
  std::unique_ptr<rtl::BufferedFile> image;
  std::unique_ptr<rtl::BufferedFile> object;  // the module being read
  std::string objectPath;                     // its path
  size_t objectBufferSize = 12000;
  std::deque<std::string> keptFiles;          // object files kept in memory for pass two
  size_t imageBufferSize = 64000;
};

// The one link state of the run.
LinkState& state();

// Buffer sizes for the object files and the temporary image.
inline size_t objectBuffer() { return state().objectBufferSize; }

}  // namespace kil
