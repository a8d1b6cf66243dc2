// The error that the waveform expression compilers raise inside a compile: a
// code of the coded-error table (1 to 16), or -1 when a whole message was
// stored as the expression's error text. A compile catches every one of them
// and returns its text; none leaves a compile.
#pragma once

#include <cstdint>

namespace tarvex {

class WaveExprError {
public:
    explicit WaveExprError(std::int32_t code) : m_code(code) {}
    std::int32_t Code() const { return m_code; }

private:
    std::int32_t m_code;
};

} // namespace tarvex
