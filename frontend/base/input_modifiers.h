// The modifier bits of a pointer or key event as the editors' and the plot's
// commands read them: one set of masks, whichever window the event came to.
#pragma once

#include <cstdint>

namespace tarvex {

inline constexpr std::uint32_t kModShift = 0x20000;
inline constexpr std::uint32_t kModControl = 0x40000;
inline constexpr std::uint32_t kModOption = 0x80000;
inline constexpr std::uint32_t kModCommand = 0x100000;
inline constexpr std::uint32_t kModFunction = 0x800000;

} // namespace tarvex
