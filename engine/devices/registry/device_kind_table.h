// The device-kind table: per device type its kind name (used in messages about
// models) and the netlist letter of its element cards (0 when it has none).
#pragma once

#include <cstdint>

namespace tarvex {

struct DeviceKindRow {
    const wchar_t* name;
    std::uint32_t letter;
    std::uint32_t zero;
};

// Row of each device type 0-44, in type order.
extern const DeviceKindRow DeviceKindTable[45];

// Kind name of a device type; the empty text past the last type.
const wchar_t* DEVtypeName(std::uint32_t type);
// Card letter of a device type; 0 past the last type and for the state machine.
std::uint32_t DEVtypeLetter(std::uint32_t type);

} // namespace tarvex
