// Node kinds of expression trees, token kinds of the expression tokenizer and
// variable kinds of a compiled expression. Operator tokens carry the number of
// the node kind they become, so one numbering serves both.
#pragma once

#include <cstdint>

namespace tarvex {

enum ExprKind : std::int32_t {
    TOK_END = 0,
    PT_PLACEHOLDER = 0, // as a node kind: a raw name not resolved yet
    PT_AND = 1,
    PT_OR = 2,
    PT_XOR = 3,
    PT_LT = 4,
    PT_GT = 5,
    PT_LTE = 6,
    PT_GTE = 7,
    PT_EQUAL = 8,
    PT_NOT_EQU = 9,
    PT_PLUS = 10,
    PT_MINUS = 11,
    PT_TIMES = 12,
    PT_DIVIDE = 13,
    PT_POWER = 14,
    PT_FUNCTION = 15,
    PT_CONSTANT = 16,
    PT_VARIABLE = 17,
    PT_STATEFUNC = 18,
    PT_COMMA = 21,
    PT_COLON = 22,
    PT_QUESTION = 23,
    PT_CACHED = 71,
    // Token kinds that never become nodes.
    TOK_NOT = 15,
    TOK_NEG = 16,
    TOK_POS = 17,
    TOK_LPAREN = 18,
    TOK_RPAREN = 19,
    TOK_VALUE = 20,
};

// The logical operators and the comparisons (AND to NOT_EQU), whose value is 0 or 1.
constexpr bool IsLogicalKind(std::int32_t kind) {
    return kind >= PT_AND && kind <= PT_NOT_EQU;
}
// Every binary operator node: the logical ones and the arithmetic (PLUS to POWER).
constexpr bool IsBinaryOperatorKind(std::int32_t kind) {
    return kind >= PT_AND && kind <= PT_POWER;
}

// Kinds of the entries of a compiled expression's variable list.
enum ExprVarKind : std::int32_t {
    VAR_NODE = 16,    // a node voltage; the entry holds the node number
    VAR_NAME = 32,    // a special name ("time", "temp", "x", "s", "freq", "state")
    VAR_CURRENT = 64, // a current request such as i(V1)
};

// Value alternatives of a parser element.
enum ExprValueAlt : std::int32_t {
    VALUE_NODE = 0,
    VALUE_NAME = 1,
    VALUE_NUMBER = 2,
};

} // namespace tarvex
