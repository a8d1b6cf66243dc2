// One result of a .meas statement as the waveform expressions read it: the
// engine's measurement runner builds an array of these from its statements, so
// that an expression can name the result of another statement.
#pragma once

#include <string>

namespace tarvex {

struct MeasResultRecord {
    std::wstring name;
    bool evaluated = false; // false: the statement has no result yet in this step
    double re = 0, im = 0;
};

} // namespace tarvex
