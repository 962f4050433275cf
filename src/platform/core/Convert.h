#pragma once
// The number conversions the program relies on: fractions become integers by
// rounding half to even, doubles narrow to floats by the usual IEEE rounding.

#include <cstdint>

namespace vorlet {

// Round half to even into 32 bits. Values beyond the range saturate; use
// tryRoundToInt32 where an out-of-range value must be noticed.
std::int32_t CLng(double v);
bool tryRoundToInt32(double v, std::int32_t& out);
// Round half to even into 16 bits, saturating.
std::int16_t CInt(double v);
// Narrow to a 32-bit float.
float CSng(double v);

}  // namespace vorlet
