// The exception of the expression evaluators: an integer code that the catching
// code turns into its own message (the deck-time evaluator, the .func expander
// and the waveform expressions each keep their own message table).
#pragma once

#include <cstdint>
#include <exception>

namespace tarvex {

class ExprError : public std::exception {
public:
    explicit ExprError(std::int32_t code) noexcept : code(code) {}
    const char* what() const noexcept override { return "expression error"; }

    std::int32_t code;
};

} // namespace tarvex
