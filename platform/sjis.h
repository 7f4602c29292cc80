#pragma once

namespace platform {

// A Shift-JIS lead byte always takes the following byte with it, so that a
// trail byte that looks like a quote, backslash or delimiter never acts as one.
inline bool isSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace platform
