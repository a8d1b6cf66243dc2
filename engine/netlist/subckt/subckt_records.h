// Records of subcircuit expansion kept in the solver state between the steps of
// one expansion: models seen per level, and the name lists the waveform writer
// reads afterwards to name subcircuit pins and currents.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// A model name met during expansion; `subcircuit` is the defining subcircuit
// (empty for the models of a level's own list); `typeLetter` the element letter
// that uses models of its type, 0 for an unknown type word; `vertical` marks a
// VDMOS model, whose cards may have three nodes and parameters after the model.
struct ModelNameRecord {
    std::wstring name;
    std::wstring subcircuit;
    std::int32_t typeLetter = 0;
    bool vertical = false;
};

// One expanded instance: the definition's port text, the instance card's text
// after its name (node tokens and subcircuit name), the subcircuit name and the
// instance path.
struct PinAnnotationRecord {
    std::wstring portText;
    std::wstring instanceText;
    std::wstring subcircuitName;
    std::wstring instancePath;
};

struct BackAnnotationEntry {
    std::wstring instancePath;
    std::wstring portText;
};

} // namespace tarvex
