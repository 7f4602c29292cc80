/*
 * Gives each segment its address, joins segments that combine, and derives the group bases from
 * the result. placeEverything() first turns communals into ordinary segments, because the Placer
 * indexes the segment list once, in its constructor. The Placer then moves a running address
 * through the list, in one pass or, with dosseg, in six phases that select by class. A segment's
 * state shows whether it still waits for placement. Group bases come last, as they are the lowest
 * frames of the placed members.
 */
#include "kil/placement.h"

#include <unordered_map>
#include <vector>

#include "kil/diagnostics.h"
#include "kil/map_file.h"
#include "kil/symbols.h"
#include "rtl/memory.h"
#include "rtl/names.h"

namespace kil {

namespace {

// Fatal 1026 for an address past the largest image.
void checkImageAddress(uint64_t end) {
  // end is the address just past the last byte, so an image of exactly kMaxImage is still
  // accepted.
  if (end > kMaxImage) fatal(1026, "image above 16 MB");
}

// An alignment of 0 or 1 leaves the address alone; otherwise 1001h with alignment 16 becomes
// 1010h.
uint32_t alignUp(uint64_t a, uint32_t alignment) {
  if (alignment <= 1) return static_cast<uint32_t>(a);
  return static_cast<uint32_t>((a + alignment - 1) / alignment * alignment);
}

// Name and class must be interned, because the Placer compares them by pointer. The segment goes
// to the end of the list and thus comes after those already there; being Private, it takes in no
// others.
SegmentRecord* newSegment(std::string_view name, std::string_view cls) {
  LinkState& st = state();
  SegmentRecord* s = rtl::poolNew<SegmentRecord>();
  s->name = intern(name);
  s->className = intern(cls);
  s->alignment = 16;
  s->combine = Combine::Private;
  if (st.lastSegment) st.lastSegment->nextOverall = s;
  else st.segments = s;
  st.lastSegment = s;
  return s;
}

GroupRecord* findGroupNoCase(std::string_view name) {
  for (GroupRecord* g = state().groups; g; g = g->next) {
    if (rtl::namesEqual(g->name, name)) return g;
  }
  return nullptr;
}

GroupRecord* findGroupExact(std::string_view name) {
  for (GroupRecord* g = state().groups; g; g = g->next) {
    if (g->name == name) return g;
  }
  return nullptr;
}

void allocateCommunals() {
  LinkState& st = state();
  if (st.nearCommunals) {
    SegmentRecord* seg = newSegment("c_common", "BSS");
    GroupRecord* dgroup = findGroupNoCase("DGROUP");
    // The flag ties the segment to DGROUP for setAsideDgroupData(), which otherwise recognises
    // segments by the group's member list.
    seg->groupCommunals = dgroup != nullptr;
    uint64_t total = 0;
    for (SymbolEntry* e = st.publics; e; e = e->nextPublic) {
      if (e->communalKind != kCommunalNear) continue;
      e->segment = seg;
      // With a group the symbol is addressed from the group base in fixups; with null, from the
      // frame of c_common.
      e->group = dgroup;
      e->offset = static_cast<uint32_t>(total & 0xFFFF);
      total += e->communalSize;
      // Exactly 64 KB of near communals is allowed; one byte more is fatal unless allow32 is set.
      if (total > 0x10000 && !st.settings.allow32) fatal(1016);
    }
    seg->length = static_cast<uint32_t>(total);
  }
  if (st.farCommunals) {
    // FAR communals fill FAR_BSS segments of at most 64 KB each; a communal
    // that does not fit in the current one starts the next. One larger than
    // 64 KB gets a segment of its own.
    SegmentRecord* seg = nullptr;
    uint64_t total = 0;
    for (SymbolEntry* e = st.publics; e; e = e->nextPublic) {
      if (e->communalKind != kCommunalFar) continue;
      // total > 0 keeps an oversized communal from leaving an empty segment in front of it. After
      // 9000h bytes, one of 7000h still fits exactly, while one of 8000h starts a new segment at
      // offset 0.
      if (!seg || (total > 0 && total + e->communalSize > 0x10000)) {
        if (seg) seg->length = static_cast<uint32_t>(total);
        seg = newSegment("FAR_BSS", "FAR_BSS");
        // Exempts the segment from the 64 KB check in place(), which a single large communal would
        // fail.
        seg->communalArea = true;
        total = 0;
      }
      e->segment = seg;
      e->group = nullptr;
      e->offset = static_cast<uint32_t>(total);
      total += e->communalSize;
    }
    if (seg) seg->length = static_cast<uint32_t>(total);
  }
}

// Phases 0, 2 and 6 take whatever is still unplaced. Under dosseg the order is CODE, other
// segments outside DGROUP, BEGDATA, remaining data, BSS, and last what is left, such as STACK.
bool passesFilter(int phase, std::string_view cls) {
  switch (phase) {
    case 1: return cls == "CODE";
    case 3: return cls == "BEGDATA";
    case 4: return cls != "BSS" && cls != "STACK";
    case 5: return cls == "BSS";
    default: return true;
  }
}

class Placer {
 public:
  Placer() : st_(state()), running_(st_.settings.binBase) {
    // Segments by class and by name, in list order, so that placing a class
    // and combining a name look only at the segments concerned.
    uint32_t n = 0;
    for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
      s->ordinal = n++;
      // The key is the address of the name's text, not the text itself, so equal names meet in one
      // entry only if they are interned.
      byClass_[s->className.data()].push_back(s);
      byName_[s->name.data()].push_back(s);
    }
  }

  void run() {
    bool dosseg = st_.settings.dosseg;
    int firstPhase = dosseg ? 1 : 0, lastPhase = dosseg ? 6 : 0;
    for (int phase = firstPhase; phase <= lastPhase; ++phase) {
      // DGROUP's segments are hidden during phase 2 and released before phase 3, which keeps them
      // together above the others.
      if (phase == 2) setAsideDgroupData();
      if (phase == 3) {
        for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
          if (s->state == SegmentState::SetAside) s->state = SegmentState::Unplaced;
        }
      }
      for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
        if (s->state != SegmentState::Unplaced || !passesFilter(phase, s->className)) continue;
        // The first unplaced segment of a class brings the rest of its class along, so classes
        // stay contiguous in order of first appearance. The state is tested for every t, since
        // place() may already have taken it in by combining.
        for (SegmentRecord* t : byClass_[s->className.data()]) {
          if (t->ordinal >= s->ordinal && t->state == SegmentState::Unplaced) place(t);
        }
      }
      if (phase == firstPhase) placeAbsolute();
    }
    st_.memoryImageEnd = static_cast<uint32_t>(running_);
  }

 private:
  void setAsideDgroupData() {
    GroupRecord* dgroup = findGroupExact("DGROUP");
    if (!dgroup) return;
    for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
      if (s->state != SegmentState::Unplaced || s->className == "CODE") continue;
      // NEAR communals are addressed through DGROUP: they are placed with
      // its uninitialised data, never below the group's first segment.
      if (s->groupCommunals) {
        s->state = SegmentState::SetAside;
        continue;
      }
      for (SegmentNode* n = dgroup->members; n; n = n->next) {
        // Matching is by name, so a segment that shares its name with a DGROUP member is set aside
        // as well.
        if (n->segment->name == s->name) {
          s->state = SegmentState::SetAside;
          break;
        }
      }
    }
  }

  // Places t at the running address or at its given paragraph, then appends the segments that
  // combine with it. They need the same name, class and combine type, and all get t's frame, so
  // one segment register value reaches the whole chain.
  void place(SegmentRecord* t) {
    const PlacementEntry* p = placementOf(t->name);
    bool fixed = p && p->addressGiven;
    uint64_t before = running_;
    if (fixed) running_ = static_cast<uint64_t>(p->paragraph) * 16;
    uint32_t a = alignUp(running_, t->alignment);
    t->state = SegmentState::Placed;
    t->head = true;
    t->frame = t->start = a;
    // Must come before e is computed, because noteStack may lengthen t by the extra stack.
    if (t->isStack()) noteStack(t, a);
    uint64_t e = static_cast<uint64_t>(a) + t->length;
    if (t->combine != Combine::Private) {
      SegmentRecord* chainEnd = t;
      for (SegmentRecord* u : byName_[t->name.data()]) {
        if (u->ordinal <= t->ordinal || u->state != SegmentState::Unplaced ||
            u->className.data() != t->className.data() || u->combine != t->combine)
          continue;
        u->state = SegmentState::Placed;
        u->frame = a;
        switch (t->combine) {
          case Combine::Public:
            // Public pieces follow each other with padding: after 13h bytes at 1000h, a piece
            // aligned to 16 starts at 1020h. Stack pieces are joined without padding.
            e = alignUp(e, u->alignment);
            u->start = static_cast<uint32_t>(e);
            e += u->length;
            break;
          case Combine::Stack:
            u->start = static_cast<uint32_t>(e);
            e += u->length;
            st_.stackSize += u->length;
            break;
          default:
            // The remaining combine types overlay: each piece starts at a, and the longest sets
            // the end.
            u->start = a;
            if (static_cast<uint64_t>(a) + u->length > e) e = static_cast<uint64_t>(a) + u->length;
            break;
        }
        chainEnd->nextInChain = u;
        chainEnd = u;
      }
    }
    // Offsets count from the paragraph below a, so its low four bits use up part of the 64 KB: a
    // segment at 1008h may have FFF8h bytes, not FFF9h.
    if ((a % 16) + (e - a) > 0x10000 && !st_.settings.allow32 && !t->communalArea) fatal(1015, t->name);
    checkImageAddress(e);
    t->combinedEnd = static_cast<uint32_t>(e);
    if (fixed && a < before && overlapsPlaced(t, a, e)) report(3017, t->name);
    // Segments after one with a fixed address continue from its end, not from where the running
    // address was before.
    running_ = e;
    if (st_.map) mapSegmentLine(t, t->combinedEnd);
  }

  // True when [a, e) shares bytes with a segment placed before t.
  bool overlapsPlaced(const SegmentRecord* t, uint64_t a, uint64_t e) {
    if (e <= a) return false;
    for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
      // Only chain heads are compared, because combinedEnd of a head covers its whole chain.
      // Ranges are half-open, so a segment starting at 200h does not overlap one that ends there,
      // and empty ones are passed over.
      if (s == t || !s->head || s->state != SegmentState::Placed || s->combinedEnd <= s->frame) continue;
      if (s->frame < e && a < s->combinedEnd) return true;
    }
    return false;
  }

  void noteStack(SegmentRecord* t, uint32_t a) {
    // A further stack is reported and then takes over start and size. The extra stack is added
    // once, to the first one noted.
    if (st_.stackSeen) report(3002);
    st_.stackSeen = true;
    st_.stackStart = a;
    if (st_.settings.extraStackGiven && !st_.extraStackUsed) {
      t->length += static_cast<uint32_t>(st_.settings.extraStack);
      st_.extraStackUsed = true;
    }
    st_.stackSize = t->length;
  }

  // Absolute segments keep their own address unless a placement gives one. They do not move the
  // running address.
  void placeAbsolute() {
    for (SegmentRecord* s = st_.segments; s; s = s->nextOverall) {
      if (s->state != SegmentState::Absolute) continue;
      const PlacementEntry* p = placementOf(s->name);
      if (p && p->addressGiven) s->frame = s->start = p->paragraph * 16;
      checkImageAddress(static_cast<uint64_t>(s->start) + s->length);
      s->combinedEnd = s->start + s->length;
      if (st_.map) mapSegmentLine(s, s->combinedEnd);
    }
  }

  LinkState& st_;
  uint64_t running_;
  std::unordered_map<const char*, std::vector<SegmentRecord*>> byClass_;
  std::unordered_map<const char*, std::vector<SegmentRecord*>> byName_;
};

void computeGroupBases() {
  LinkState& st = state();
  for (GroupRecord* g = st.groups; g; g = g->next) {
    // Starts at 16 MB, so that any lower frame replaces it; a group without members keeps this
    // value.
    uint32_t base = 0x1000000;
    for (SegmentNode* n = g->members; n; n = n->next) {
      if (n->segment->frame < base) base = n->segment->frame;
      // The lowest member decides whether the base is absolute, and with it whether references to
      // the group need relocation. Among equal frames the later member counts.
      if (n->segment->frame == base) g->absoluteBase = n->segment->state == SegmentState::Absolute;
    }
    g->base = base;
    uint64_t top = 0;
    for (SegmentNode* n = g->memberships; n; n = n->next) {
      uint64_t end = static_cast<uint64_t>(n->segment->start) + n->segment->length;
      if (end > top) top = end;
    }
    // A span of exactly 64 KB is accepted; beyond that the group is reported, but linking goes on
    // from here.
    if (top > base && top - base > 0x10000 && !st.settings.allow32) report(3016, g->name);
  }
}

}  // namespace

// The first matching entry wins, and null means that the segment has no placement of its own.
const PlacementEntry* placementOf(std::string_view segmentName) {
  for (const PlacementEntry& p : state().settings.placements) {
    if (rtl::namesEqual(p.name, segmentName)) return &p;
  }
  return nullptr;
}

void placeEverything() {
  LinkState& st = state();
  // The heading comes before placement because place() writes each segment's map line as it goes;
  // groups and publics wait until the bases are known.
  if (st.map) mapSegmentsHeading();
  allocateCommunals();
  Placer().run();
  computeGroupBases();
  if (st.map) {
    mapGroups();
    mapPublics();
    if (st.settings.mapPerObject || st.debugInterrupt != 0) mapPerObject();
    mapLinesHeading();
  }
}

}  // namespace kil
