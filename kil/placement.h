#pragma once
// Segment placement: communal allocation, segment order (definition order or
// DOSSEG), combining, alignment, fixed addresses from /s, the stack, the 64 KB
// checks and the group bases. Writes map sections 1 to 5's heading.
#include <string_view>

#include "kil/link.h"

namespace kil {

void placeEverything();

// The first placement entry of a segment name, or nullptr.
const PlacementEntry* placementOf(std::string_view segmentName);

}  // namespace kil
