// The engine's device-kind table: per device kind 0-42 the kind name used in
// messages about models and the netlist letter of its element cards (0 for the
// state machine, which has no card letter of its own).
#pragma once

#include <cstdint>

namespace tarvex {

struct DeviceKindRow {
    const wchar_t* name;
    std::uint32_t letter;
    std::uint32_t zero;
};

inline constexpr std::uint32_t kDeviceKindCount = 43;
extern const DeviceKindRow DeviceKindTable[kDeviceKindCount];

// The row's name; an empty text for kinds above 42.
const wchar_t* DEVtypeName(std::uint32_t kind);
// The row's card letter; 0 for kinds above 42.
std::uint32_t DEVtypeLetter(std::uint32_t kind);

} // namespace tarvex
