// The model parameters the TXL and coupled lines share: the ids of the per-length
// r, l, g and c (reals for the single line, upper triangles for the coupled one)
// and of the length, and their given masks in the model's given word.
#pragma once

#include <cstdint>

namespace tarvex {

enum LineModelParam : std::uint32_t {
    kLineModelR = 101,
    kLineModelC = 102,
    kLineModelG = 103,
    kLineModelL = 104,
    kLineModelLength = 105,
    kLineModelKind = 106, // the model's own type word, read and ignored
};

enum LineModelGiven : std::uint8_t {
    kLineGivenR = 0x1,
    kLineGivenL = 0x2,
    kLineGivenG = 0x4,
    kLineGivenC = 0x8,
    kLineGivenLength = 0x10,
};

} // namespace tarvex
