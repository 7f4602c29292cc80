/*
 * Collects what the modules define before anything is placed. passOne() appends each command-line
 * object to the link order and runs its records through readDefinitions(), whose handlers fill the
 * tables of the module, the overall segment and group lists and the symbol table. Externals
 * without a definition are counted in st.unresolvedCount; a public or communal of that name lowers
 * the count again, and what is left decides whether the libraries are searched. Each module entry
 * keeps its segments and groups in record order, because pass two resolves record indexes by that
 * order.
 */
#include "kil/pass_one.h"

#include "kil/debug_info.h"
#include "kil/diagnostics.h"
#include "kil/map_file.h"
#include "kil/object_reader.h"
#include "kil/placement.h"
#include "kil/symbols.h"
#include "platform/file.h"
#include "rtl/memory.h"
#include "rtl/names.h"

namespace kil {

namespace {

// The tables of the module being read; indexes of its records select from them.
struct ModuleTables {
  // Holds interned strings, so equal names share one data pointer; the searches for groups and
  // group members compare only that pointer.
  std::vector<std::string_view> names;
  std::vector<SegmentRecord*> segments;
  std::vector<GroupRecord*> groups;
  void clear() {
    names.clear();
    segments.clear();
    groups.clear();
  }
};

uint32_t alignmentOf(unsigned a) {
  static const uint32_t table[8] = {0, 1, 2, 16, 256, 4, 1, 1};
  return table[a & 7];
}

Combine combineOf(unsigned c) {
  static const Combine table[8] = {Combine::Private, Combine::Public, Combine::Public, Combine::Private,
                                   Combine::Public,  Combine::Stack,  Combine::Common, Combine::Public};
  return table[c & 7];
}

// Appends s to two lists at once: the module's, whose order gives pass two its segment indexes,
// and the overall one that spans the modules.
void appendSegment(ObjectModuleEntry* m, SegmentRecord* s) {
  LinkState& st = state();
  if (m->lastSegment) m->lastSegment->nextInModule = s;
  else m->segments = s;
  m->lastSegment = s;
  ++m->segmentCount;
  if (st.lastSegment) st.lastSegment->nextOverall = s;
  else st.segments = s;
  st.lastSegment = s;
}

void readSegdef(ObjectReader& r, ObjectModuleEntry* m, ModuleTables& t) {
  uint8_t acbp = r.byte();
  // Three fields share the byte: alignment in bits 5 to 7, combination in bits 2 to 4, and bit 1
  // for a length of 64 KB. 0x68 gives a = 3 and c = 2, a public segment on a paragraph boundary.
  unsigned a = acbp >> 5, c = (acbp >> 2) & 7;
  bool big = (acbp & 2) != 0;
  SegmentRecord* s = rtl::poolNew<SegmentRecord>();
  // Alignment code 0 marks an absolute segment. Only then do a frame number and one more byte
  // follow, and both must be read to keep the rest of the record in step. Frame 0x0040 gives
  // address 0x400.
  if (a == 0) {
    uint32_t frame = r.word();
    r.byte();
    s->frame = s->start = frame * 16;
    s->state = SegmentState::Absolute;
    s->head = true;
  }
  if (r.type() == 0x99) {
    s->length = r.dword();
  } else {
    s->length = r.word();
    // The word cannot hold 0x10000, so the flag replaces whatever length was read.
    if (big) s->length = 0x10000;
  }
  uint32_t names = static_cast<uint32_t>(t.names.size());
  s->name = t.names[static_cast<size_t>(r.index(1, names))];
  s->className = t.names[static_cast<size_t>(r.index(1, names))];
  r.index(0, 0x7FFF);
  s->alignment = alignmentOf(a);
  s->combine = combineOf(c);
  // A stack segment starts on a paragraph whatever its alignment code says, unless it is absolute.
  if (s->combine == Combine::Stack && a != 0) s->alignment = 16;
  if (t.segments.size() >= kMaxSegmentsPerModule) fatal(1012);
  t.segments.push_back(s);
  appendSegment(m, s);
}

// Returns the one record of this name for the whole link, so that modules declaring the same group
// share it. The name must be interned, since only pointers are compared. New groups go to the end,
// which keeps the list in order of first appearance.
GroupRecord* findOrCreateGroup(std::string_view name) {
  LinkState& st = state();
  for (GroupRecord* g = st.groups; g; g = g->next) {
    if (g->name.data() == name.data()) return g;
  }
  if (st.groupCount >= kMaxGroups) fatal(1013);
  GroupRecord* g = rtl::poolNew<GroupRecord>();
  g->name = name;
  if (st.lastGroup) st.lastGroup->next = g;
  else st.groups = g;
  st.lastGroup = g;
  ++st.groupCount;
  return g;
}

void readGrpdef(ObjectReader& r, ObjectModuleEntry* m, ModuleTables& t) {
  std::string_view name = t.names[static_cast<size_t>(r.index(1, static_cast<unsigned>(t.names.size())))];
  GroupRecord* g = findOrCreateGroup(name);
  // The module gets a node for each definition, even when the group already exists, so that the
  // position in its list equals the group index.
  GroupNode* node = rtl::poolNew<GroupNode>();
  node->group = g;
  if (m->lastGroup) m->lastGroup->next = node;
  else m->groups = node;
  m->lastGroup = node;
  ++m->groupCount;
  t.groups.push_back(g);
  while (!r.atEnd()) {
    r.byte();
    SegmentRecord* s = t.segments[static_cast<size_t>(r.index(1, static_cast<unsigned>(t.segments.size())))];
    bool known = false;
    // members keeps one segment for each distinct name, while memberships below takes every
    // segment listed, newest first. Two modules that put their own _DATA into one group add one
    // member and two memberships.
    for (SegmentNode* n = g->members; n; n = n->next) known = known || n->segment->name.data() == s->name.data();
    if (!known) {
      SegmentNode* n = rtl::poolNew<SegmentNode>();
      n->segment = s;
      if (g->lastMember) g->lastMember->next = n;
      else g->members = n;
      g->lastMember = n;
    }
    SegmentNode* ms = rtl::poolNew<SegmentNode>();
    ms->segment = s;
    ms->next = g->memberships;
    g->memberships = ms;
  }
}

void readExtdef(ObjectReader& r, ObjectModuleEntry* m) {
  LinkState& st = state();
  while (!r.atEnd()) {
    std::string_view name = r.name();
    r.byte();
    // A name that is already known needs nothing, whether it is defined or still waiting, so a
    // missing name is counted once however many modules ask for it.
    if (!findSymbol(name)) {
      SymbolEntry* e = addSymbol(name, m->displayName);
      e->unresolved = true;
      ++st.unresolvedCount;
    }
  }
}

// Overwrites the earlier state of the entry, including that of a communal. Without a segment the
// symbol is absolute and offset is its whole value.
void definePublic(SymbolEntry* e, SegmentRecord* seg, GroupRecord* grp, uint32_t offset, ObjectModuleEntry* m) {
  e->kind = 1;
  e->segment = seg;
  e->group = grp;
  e->offset = offset;
  e->absolute = seg == nullptr;
  e->communalKind = kCommunalNone;
  e->unresolved = false;
  e->definingModule = m->displayName;
}

void readPubdef(ObjectReader& r, ObjectModuleEntry* m, ModuleTables& t) {
  LinkState& st = state();
  bool withMap = st.settings.mapRequested;
  int gi = r.index(0, static_cast<unsigned>(t.groups.size()));
  int si = r.index(0, static_cast<unsigned>(t.segments.size()));
  SegmentRecord* seg = si >= 0 ? t.segments[static_cast<size_t>(si)] : nullptr;
  GroupRecord* grp = (si >= 0 && gi >= 0) ? t.groups[static_cast<size_t>(gi)] : nullptr;
  // Without a segment the record carries a frame word here; it is read and dropped so that the
  // names start at the right byte.
  if (si < 0) r.word();
  while (!r.atEnd()) {
    std::string_view name = r.name();
    uint32_t offset = r.offset();
    r.index(0, 0x7FFF);
    SymbolEntry* e = findSymbol(name);
    if (!e) {
      e = addSymbol(name, m->displayName);
      if (withMap) appendPublic(e);
      definePublic(e, seg, grp, offset, m);
    } else if (e->unresolved) {
      --st.unresolvedCount;
      if (withMap) appendPublic(e);
      definePublic(e, seg, grp, offset, m);
    } else if (e->communalKind != kCommunalNone) {
      // A public replaces a communal of the same name. It is not appended to the publics again,
      // because makeCommunal() has done that.
      definePublic(e, seg, grp, offset, m);
    } else {
      // The first definition stays in force and the new one is only reported.
      report(3004, name, e->definingModule);
    }
  }
}

// Leaves the symbol without segment and offset for now. It joins the publics even when no map is
// wanted, since pass two walks that list for its debug labels.
void makeCommunal(SymbolEntry* e, uint8_t kind, uint32_t size, ObjectModuleEntry* m) {
  e->segment = nullptr;
  e->group = nullptr;
  e->offset = 0;
  e->absolute = false;
  e->communalSize = size;
  e->communalKind = kind;
  e->unresolved = false;
  e->definingModule = m->displayName;
  appendPublic(e);
}

// One COMDEF entry after its name: its kind and size in bytes.
void readCommunalSize(ObjectReader& r, uint8_t* kind, uint32_t* size) {
  r.byte();
  uint64_t at = r.position();
  uint8_t type = r.byte();
  if (type == kCommunalFar) {
    uint64_t count = r.communalLength();
    uint64_t each = r.communalLength();
    // The product is taken in 64 bits: 0x10000 elements of 0x10000 bytes would wrap to 0 in 32
    // bits and pass the 1 MB limit.
    if (count * each > 0x100000) rejectModule("COMDEF", at);
    *kind = kCommunalFar;
    *size = static_cast<uint32_t>(count * each);
  } else {
    *kind = kCommunalNear;
    *size = r.communalLength();
  }
}

void readComdef(ObjectReader& r, ObjectModuleEntry* m) {
  LinkState& st = state();
  while (!r.atEnd()) {
    std::string_view name = r.name();
    uint8_t kind = 0;
    uint32_t size = 0;
    readCommunalSize(r, &kind, &size);
    (kind == kCommunalFar ? st.farCommunals : st.nearCommunals) = true;
    SymbolEntry* e = findSymbol(name);
    if (!e) {
      makeCommunal(addSymbol(name, m->displayName), kind, size, m);
    } else if (e->unresolved) {
      --st.unresolvedCount;
      makeCommunal(e, kind, size, m);
    } else if (e->communalKind != kCommunalNone) {
      if (e->communalKind != kind) report(3005, name);
      // The largest size wins: 4, 10 and then 6 bytes leave 10. A differing kind is reported and
      // the first one kept. When the name is already a public, the communal is dropped without a
      // message.
      if (size > e->communalSize) e->communalSize = size;
    }
  }
}

PlacementEntry* findPlacement(std::string_view name) {
  for (PlacementEntry& p : state().settings.placements) {
    if (rtl::namesEqual(p.name, name)) return &p;
  }
  return nullptr;
}

void readComent(ObjectReader& r, ModuleTables& t) {
  LinkState& st = state();
  if (r.left() < 2) return;
  r.byte();
  uint8_t cls = r.byte();
  switch (cls) {
    case 0x9E: st.settings.dosseg = true; break;
    case 0x9F: {
      if (r.length() >= 490) break;
      std::string_view name = r.rest();
      if (st.defaultLibraries.size() > kMaxDefaultLibraries) {
        printLine(text("tooManyLibraries"));
        break;
      }
      st.defaultLibraries.emplace_back(name);
      break;
    }
    case 0xE1: {
      r.word();
      int interrupt = r.byte();
      r.name();
      // The first nonzero value holds for the whole link, and a module with another one stops it.
      // passOne() creates the debug file only when a value was found.
      if (st.debugInterrupt == 0) st.debugInterrupt = interrupt;
      else if (interrupt != st.debugInterrupt) fatal(1019);
      break;
    }
    case 0xE2: {
      SegmentRecord* s = t.segments[static_cast<size_t>(r.index(1, static_cast<unsigned>(t.segments.size())))];
      uint32_t place = r.dword();
      PlacementEntry* p = findPlacement(s->name);
      if (!p) {
        st.settings.placements.push_back(PlacementEntry{std::string(s->name), 0, false, 0, PlaceMode::None});
        // This pointer is good only until the next push_back on placements, so it must not be kept
        // beyond this record.
        p = &st.settings.placements.back();
      }
      // A mode set earlier, by the settings or by another record, wins over this one. 0xFFFFFFFF
      // asks for no output and is not taken as an address.
      if (p->mode == PlaceMode::None) {
        if (place == 0xFFFFFFFF) {
          p->mode = PlaceMode::NoOutput;
        } else {
          p->mode = PlaceMode::Place;
          p->placeAddress = place;
        }
        st.placementColumn = true;
      }
      break;
    }
    default: break;
  }
}

std::vector<platform::FileIdentity>& outputIdentities() {
  static std::vector<platform::FileIdentity> ids;
  return ids;
}

}  // namespace

ObjectModuleEntry* appendModule(std::string_view displayName, std::string_view filePath, uint64_t fileOffset) {
  LinkState& st = state();
  ObjectModuleEntry* m = rtl::poolNew<ObjectModuleEntry>();
  m->displayName = poolCopy(displayName);
  // When the two names are equal, as for command-line objects, one pool copy serves both.
  m->filePath = displayName == filePath ? m->displayName : poolCopy(filePath);
  m->fileOffset = fileOffset;
  if (st.lastModule) st.lastModule->next = m;
  else st.modules = m;
  st.lastModule = m;
  return m;
}

namespace {

void readDefinitions(ObjectModuleEntry* m, ObjectReader& r) {
  // Static so that the vectors keep their capacity from module to module. They must be cleared
  // first, because the indexes of each module start afresh.
  static ModuleTables t;
  t.clear();
  setCurrentFile(m->displayName);
  r.expectHeader();
  for (;;) {
    pollBreak();
    r.next();
    switch (r.type()) {
      case 0x96:
        while (!r.atEnd()) {
          if (t.names.size() >= kMaxNamesPerModule) fatal(1011);
          t.names.push_back(intern(r.name()));
        }
        break;
      case 0x98: case 0x99: readSegdef(r, m, t); break;
      case 0x9A: readGrpdef(r, m, t); break;
      case 0x8C: readExtdef(r, m); break;
      case 0x90: case 0x91: readPubdef(r, m, t); break;
      case 0xB0: readComdef(r, m); break;
      case 0x88: readComent(r, t); break;
      // The module end is the only return from this loop, so bytes behind it are never taken for
      // part of this module.
      case 0x8A: case 0x8B:
        setCurrentFile({});
        return;
      default: break;
    }
  }
}

}  // namespace

void readModuleDefinitions(ObjectModuleEntry* m, rtl::BufferedFile& file) {
  file.seek(m->fileOffset);
  ObjectReader r(file);
  readDefinitions(m, r);
}

void noteOutputFiles() {
  LinkState& st = state();
  auto& ids = outputIdentities();
  ids.clear();
  for (const std::string* n : {&st.outputName, &st.mapName, &st.debugName}) {
    if (n->empty()) continue;
    // Files are compared by identity and not by name, so another spelling of the same path is
    // caught too. Names that yield no identity are left out.
    if (auto id = platform::identityOf(*n)) ids.push_back(*id);
  }
}

bool isOutputFile(std::string_view path) {
  auto& ids = outputIdentities();
  if (ids.empty()) return false;
  auto id = platform::identityOf(path);
  if (!id) return false;
  for (auto& o : ids) {
    if (o == *id) return true;
  }
  return false;
}

std::unique_ptr<rtl::BufferedFile> openInput(std::string_view path) {
  if (isOutputFile(path)) fatal(1005, path);
  auto f = rtl::BufferedFile::create(path, rtl::FileMode::Read, objectBuffer());
  if (!f) fatal(1005, path);
  return f;
}

// Object files up to this size are read whole and kept in memory for pass
// two; larger ones are read through the object-file buffer in both passes.
constexpr uint64_t kMaxKeptFile = 16u << 20;

// Reads a command-line object file whole when it is small enough; empty
// when it is read through a buffered file instead.
std::string_view keepWholeFile(std::string_view path) {
  LinkState& st = state();
  if (isOutputFile(path)) fatal(1005, path);
  platform::File f = platform::File::open(path, platform::OpenMode::Read);
  if (!f.isOpen()) fatal(1005, path);
  int64_t size = f.size();
  // An empty view sends the caller to the buffered path, also for a file whose size is zero or
  // unknown.
  if (size <= 0 || static_cast<uint64_t>(size) > kMaxKeptFile) return {};
  // The returned view points into this string, which must stay unchanged and in place until pass
  // two has read the module again.
  std::string& data = st.keptFiles.emplace_back(static_cast<size_t>(size), '\0');
  if (f.read(data.data(), data.size()) != size) fatal(1007);
  return data;
}

void passOne() {
  LinkState& st = state();
  noteOutputFiles();
  for (const std::string& name : st.settings.objects) {
    ObjectModuleEntry* m = appendModule(name, name, 0);
    m->bytes = keepWholeFile(name);
    if (!m->bytes.empty()) {
      ObjectReader r(m->bytes);
      readDefinitions(m, r);
    } else {
      st.object = openInput(name);
      readModuleDefinitions(m, *st.object);
      st.object.reset();
    }
  }
  // The order matters: libraries add modules with segments of their own, so placement has to wait
  // for them, and pass two needs the addresses that placement assigns.
  if (st.unresolvedCount != 0) searchLibraries();
  placeEverything();
  if (st.debugInterrupt != 0) createDebugFile();
  st.output = std::make_unique<OutputFile>(st.outputName);
}

}  // namespace kil
