// The MOSFET model types (5 to 15 and 40, the ones that take size bins) as a
// list ended by -1, for the model lookups that take a list of device types.
#pragma once

#include <cstdint>

namespace tarvex::test_support {

inline constexpr std::int32_t kMosTypes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 40, -1};

} // namespace tarvex::test_support
