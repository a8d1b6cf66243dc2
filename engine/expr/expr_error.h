// The exception of the expression evaluators and the codes it carries. The
// deck-time evaluator and the .func expander share one numbering and one
// message table (ExprErrorMessage), so a code reads the same in both logs; the
// .text string resolver throws the same exception with its own four codes.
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

namespace expr_error {

// The codes of the deck-time evaluator and the .func expander.
enum Code : std::int32_t {
    kSyntax = 1,
    kUnbalancedParentheses = 2,
    kNoExpression = 3,
    kTooManyPoints = 4,
    kBadExponent = 5,
    kNonIntegerExponent = 6,
    kExponentRange = 7,
    kGarbageAtEnd = 8,
    kUndefinedSymbol = 9,
    kNoDigits = 10,
    kUnknownToken = 11,
    kTokenOverrun = 12,
    kUnevaluatedParameter = 13,
    kBadCall = 14,
    kTooManyArguments = 15,
    kTooFewArguments = 16,
    kUnexpectedToken = 17,
    kInfiniteRecursion = 18,
    kLastCode = kInfiniteRecursion,
};

} // namespace expr_error

// The message of a code of expr_error::Code; an empty text for any other number.
const wchar_t* ExprErrorMessage(std::int32_t code);

} // namespace tarvex
