// The built-in function table of behavioral expressions: 74 rows, one table per
// number type with the same names, opcodes, argument counts, flags and complex
// forms. Call nodes copy a row's value function, argument count and context
// flag; rows with an empty name serve the differentiator only. Rows are searched
// from row 0, so a search by opcode finds the first row of that opcode.
#pragma once

#include "engine/expr/complex_value.h"
#include "engine/expr/value_function.h"

#include <cstdint>

namespace tarvex {

// Function numbers; rows that are the same function under another name share one.
enum FunctionOpcode : std::int32_t {
    OP_ACOS = 0,
    OP_ACOSH = 1,
    OP_ASIN = 2,
    OP_ASINH = 3,
    OP_ATAN = 4,
    OP_ATANH = 5,
    OP_COS = 6,
    OP_COSH = 7,
    OP_EXP = 8,
    OP_LN = 9,
    OP_LOG10 = 10,
    OP_SIN = 11,
    OP_SINH = 12,
    OP_SQRT = 13,
    OP_TAN = 14,
    OP_TANH = 15,
    OP_UMINUS = 16,
    OP_ABS = 17,
    OP_SGN = 18,
    OP_USTEP = 19,
    OP_BUF = 20,
    OP_INV = 21,
    OP_URAMP = 22,
    OP_NOT = 23,
    OP_UPLUS = 24,
    OP_INT = 25,
    OP_ROUND = 26,
    OP_FLOOR = 27,
    OP_CEIL = 28,
    OP_RAND = 29,
    OP_RANDOM = 30,
    OP_WHITE = 31,
    OP_FRA = 32,
    OP_MIN = 33,
    OP_MAX = 34,
    OP_ATAN2 = 35,
    OP_ATAN2_DER = 36,
    OP_POW = 37,
    OP_PWR = 38,
    OP_PWRS = 39,
    OP_HYPOT = 40,
    OP_LIMIT = 41,
    OP_LIM_DER4 = 42,
    OP_LIM_DER6 = 43,
    OP_IF = 44,
    OP_TABLE = 45,
    OP_TABLE_SLOPE = 46, // a node only, no row
    OP_DDT = 47,
    OP_IDT = 48,
    OP_IDTMOD = 49,
    OP_DDT_DER = 50,
    OP_IDT_DER = 51,
    OP_IDT_IS_IC = 52,
    OP_DELAY = 53,
    OP_SQUARE = 54,
    OP_LOG_DER = 63,
    OP_LOG10_DER = 64,
    OP_DDELAY = 66,
    OP_UPLIM = 68,
    OP_DNLIM = 69,
    OP_GUARDED_EXP = 71,
    OP_GUARDED_EXP_DER = 72,
    OP_DSQRT = 73,
    OP_DTANH = 76,
    OP_DATANH = 77,
    OP_SMALLSIG = 78,
};

template <class T> struct FunctionTableRow {
    const wchar_t* name; // "" for rows used only by the differentiator
    std::int32_t opcode;
    ValueFunctionPtr function; // null for table and tbl
    std::int32_t nargs;        // -1 for the variadic table and tbl
    ComplexFunctionPtr<T> complexFunction;
    std::uint8_t needsContext; // the value function takes the solver state first
};

constexpr int kFunctionTableRows = 74;

// The number type's table of kFunctionTableRows rows, fixed for the process.
template <class T> const FunctionTableRow<T>* FunctionTable();

// Index of the first row with that name (exact text) or opcode; -1 when none.
template <class T> int FindFunctionRowByName(const wchar_t* name);
template <class T> int FindFunctionRowByOpcode(std::int32_t opcode);

// Rows whose value depends on the past and take a StateRecord: ddt, idt/sdt, idtmod, delay/absdelay.
inline bool IsStateOpcode(std::int32_t opcode) {
    return opcode == OP_DDT || opcode == OP_IDT || opcode == OP_IDTMOD || opcode == OP_DELAY;
}

} // namespace tarvex
