// The analysis mode bits of a circuit's `mode` word, as the analyses set them
// and the device loads test them.
#pragma once

#include <cstdint>

namespace tarvex {

inline constexpr std::uint32_t MODETRAN = 1u << 0;
inline constexpr std::uint32_t MODEAC = 1u << 1;
inline constexpr std::uint32_t MODEDCOP = 1u << 4;
inline constexpr std::uint32_t MODETRANOP = 1u << 5;
inline constexpr std::uint32_t MODEDCTRANCURVE = 1u << 6;
inline constexpr std::uint32_t MODEINITJCT = 1u << 9;
inline constexpr std::uint32_t MODEINITFIX = 1u << 10;
inline constexpr std::uint32_t MODEINITSMSIG = 1u << 11;
inline constexpr std::uint32_t MODEINITTRAN = 1u << 12;
inline constexpr std::uint32_t MODEINITPRED = 1u << 13;
inline constexpr std::uint32_t MODEUIC = 1u << 16;
inline constexpr std::uint32_t MODESTARTUP = 1u << 17;
inline constexpr std::uint32_t MODESTEPLOAD = 1u << 24;

// The initialisation bits: exactly one is set while the Newton iteration runs.
inline constexpr std::uint32_t MODEINITFLOAT = 1u << 8;
inline constexpr std::uint32_t MODEINITMASK = 0x3f00u;

// The Newton iteration's state bits of a circuit's CKTniState word.
inline constexpr std::uint32_t NISHOULDREORDER = 0x1u;
inline constexpr std::uint32_t NIUNINITIALIZED = 0x4u;
inline constexpr std::uint32_t NIDIDPREORDER = 0x100u;

// The DC modes: operating point, the operating point before a transient, DC sweep.
inline constexpr std::uint32_t MODEDC = MODEDCOP | MODETRANOP | MODEDCTRANCURVE;

} // namespace tarvex
