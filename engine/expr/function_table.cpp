// The rows of the built-in function table for both number types. The rows
// "arccos", "arcsin" and "arctan" and the logic nots "!" and "~" hold the very
// same value functions as "acos", "asin", "atan" and "inv".
#include "engine/expr/function_table.h"

#include "engine/expr/complex_math.h"
#include "engine/expr/random_functions.h"
#include "engine/expr/state_functions.h"
#include "engine/expr/value_functions.h"

#include <cwchar>

namespace tarvex {

namespace {

// Pairs the names and opcodes of the built-in functions with their value functions and finds rows
// by either key. R turns a function pointer into a row, reading the argument count and the context
// flag off the pointer's type, and Rows keeps the finished array in a local static that
// FunctionTable hands out. Both searches scan that array from the front, so where rows share an
// opcode their order decides which of them an opcode search returns. The array is constant once
// built, so row pointers and indexes stay valid.
template <class T> struct TableBuilder {
    using Row = FunctionTableRow<T>;

    // The argument count and the context flag come from the function's own type,
    // so a row cannot be called with another shape than its function has.
    template <class F>
    static Row R(const wchar_t* name, std::int32_t opcode, F f, ComplexFunctionPtr<T> cf = nullptr) {
        using Shape = ValueFunctionShape<T, F>;
        // The complex form stays null for a row that passes none, as "sgn" and "min" do.
        return Row{name,         opcode, EraseValueFunction(f),
                   Shape::nargs, cf,     Shape::context ? std::uint8_t{1} : std::uint8_t{0}};
    }

    // As a local static in a class template, the array exists once per number type, and later
    // calls return the same address.
    static const Row* Rows() {
        // The bound is the constant both searches loop to. One row too many fails to compile, but
        // one too few leaves a zeroed last row whose null name wcscmp must not be given, so a row
        // and kFunctionTableRows have to change together.
        static const Row rows[kFunctionTableRows] = {
            R(L"abs", OP_ABS, &PTabs<T>, &ComplexAbs<T>),
            R(L"acos", OP_ACOS, &PTacos<T>, &ComplexAcos<T>),
            R(L"acosh", OP_ACOSH, &PTacosh<T>, &ComplexAcosh<T>),
            R(L"asin", OP_ASIN, &PTasin<T>, &ComplexAsin<T>),
            R(L"asinh", OP_ASINH, &PTasinh<T>, &ComplexAsinh<T>),
            R(L"atan", OP_ATAN, &PTatan<T>, &ComplexAtan<T>),
            R(L"atanh", OP_ATANH, &PTatanh<T>, &ComplexAtanh<T>),
            R(L"cos", OP_COS, &PTcos<T>, &ComplexCos<T>),
            R(L"cosh", OP_COSH, &PTcosh<T>, &ComplexCosh<T>),
            R(L"exp", OP_EXP, &PTexp<T>, &ComplexExp<T>),
            R(L"_exp", OP_GUARDED_EXP, &GuardedExp<T>, &ComplexGuardedExp<T>),
            R(L"ln", OP_LN, &PTln<T>, &ComplexLog<T>),
            R(L"log", OP_LN, &PTln<T>, &ComplexLog<T>),
            R(L"log10", OP_LOG10, &PTlog10<T>, &ComplexLog10<T>),
            R(L"sgn", OP_SGN, &PTsgn<T>),
            R(L"sin", OP_SIN, &PTsin<T>, &ComplexSin<T>),
            R(L"sinh", OP_SINH, &PTsinh<T>, &ComplexSinh<T>),
            R(L"sqrt", OP_SQRT, &PTsqrt<T>, &ComplexSqrt<T>),
            R(L"tan", OP_TAN, &PTtan<T>, &ComplexTan<T>),
            R(L"tanh", OP_TANH, &PTtanh<T>, &ComplexTanh<T>),
            R(L"u", OP_USTEP, &PTustep<T>),
            R(L"stp", OP_USTEP, &PTustep<T>),
            R(L"buf", OP_BUF, &PTbuf<T>),
            R(L"inv", OP_INV, &PTinv<T>),
            R(L"uramp", OP_URAMP, &PTuramp<T>),
            R(L"-", OP_UMINUS, &PTuminus<T>, &ComplexNegate<T>),
            R(L"+", OP_UPLUS, &PTuplus<T>, &ComplexPlus<T>),
            R(L"!", OP_NOT, &PTinv<T>),
            R(L"~", OP_NOT, &PTinv<T>),
            R(L"square", OP_SQUARE, &PTsquare<T>, &ComplexSquare<T>),
            R(L"int", OP_INT, &PTint<T>),
            R(L"round", OP_ROUND, &PTround<T>),
            R(L"floor", OP_FLOOR, &PTfloor<T>),
            R(L"ceil", OP_CEIL, &PTceil<T>),
            R(L"rand", OP_RAND, &PTrand<T>),
            R(L"random", OP_RANDOM, &PTrandom<T>),
            R(L"white", OP_WHITE, &PTwhite<T>),
            R(L"fra", OP_FRA, &PTfra<T>),
            R(L"ddt", OP_DDT, &PTddt<T>),
            R(L"idt", OP_IDT, &PTidt<T>),
            R(L"sdt", OP_IDT, &PTidt<T>),
            R(L"idtmod", OP_IDTMOD, &PTidtmod<T>),
            R(L"", OP_IDT_IS_IC, &PTidtIsIC<T>),
            R(L"", OP_DDT_DER, &PTddtDer<T>),
            R(L"", OP_IDT_DER, &PTidtDer<T>),
            R(L"delay", OP_DELAY, &PTdelay<T>),
            R(L"absdelay", OP_DELAY, &PTdelay<T>),
            R(L"min", OP_MIN, &PTmin<T>),
            R(L"max", OP_MAX, &PTmax<T>),
            R(L"atan2", OP_ATAN2, &PTatan2<T>),
            R(L"", OP_ATAN2_DER, &PTatan2Der<T>),
            R(L"pow", OP_POW, &SafePow<T>),
            R(L"pwr", OP_PWR, &PTpwr<T>),
            R(L"pwrs", OP_PWRS, &PTpwrs<T>),
            R(L"hypot", OP_HYPOT, &PThypot<T>),
            R(L"limit", OP_LIMIT, &PTlimit<T>),
            R(L"", OP_LIM_DER4, &PTlimDer4<T>),
            R(L"", OP_LIM_DER6, &PTlimDer6<T>),
            R(L"if", OP_IF, &PTif<T>),
            Row{L"table", OP_TABLE, nullptr, -1, nullptr, 0},
            Row{L"tbl", OP_TABLE, nullptr, -1, nullptr, 0},
            R(L"", OP_LOG_DER, &PTlogDer<T>),
            R(L"", OP_LOG10_DER, &PTlog10Der<T>),
            R(L"", OP_DDELAY, &PTddelay<T>),
            R(L"arccos", OP_ACOS, &PTacos<T>, &ComplexAcos<T>),
            R(L"arcsin", OP_ASIN, &PTasin<T>, &ComplexAsin<T>),
            R(L"arctan", OP_ATAN, &PTatan<T>, &ComplexAtan<T>),
            R(L"uplim", OP_UPLIM, &PTuplim<T>),
            R(L"dnlim", OP_DNLIM, &PTdnlim<T>),
            R(L"", OP_GUARDED_EXP_DER, &_dExp<T>),
            R(L"", OP_DSQRT, &PTdsqrt<T>),
            R(L"", OP_DTANH, &PTdtanh<T>),
            R(L"", OP_DATANH, &PTdatanh<T>),
            R(L"smallsig", OP_SMALLSIG, &PTsmallsig<T>),
        };
        return rows;
    }
};

} // namespace

template <class T> const FunctionTableRow<T>* FunctionTable() {
    return TableBuilder<T>::Rows();
}

// The name must be null-terminated and match in case: "ABS" does not find "abs". An alias is found
// at its own row, so "log" gives index 12 although "ln" at index 11 has the same opcode and
// functions.
template <class T> int FindFunctionRowByName(const wchar_t* name) {
    if (!name) return -1;
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    for (int i = 0; i < kFunctionTableRows; ++i)
        if (std::wcscmp(rows[i].name, name) == 0) return i;
    return -1;
}

// Among rows of one opcode the earliest wins: OP_ACOS gives index 1, "acos", and the scan never
// reaches "arccos" at 64. Moving an alias above its partner would change the result. An opcode
// without a row, such as OP_TABLE_SLOPE, gives -1.
template <class T> int FindFunctionRowByOpcode(std::int32_t opcode) {
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    for (int i = 0; i < kFunctionTableRows; ++i)
        if (rows[i].opcode == opcode) return i;
    return -1;
}

// The template bodies are in this source file, so other sources can link only to the
// instantiations listed here. A further function template declared in the header needs its line in
// this macro.
#define TARVEX_FUNCTION_TABLE(T)                                                                             \
    template const FunctionTableRow<T>* FunctionTable<T>();                                                  \
    template int FindFunctionRowByName<T>(const wchar_t*);                                                   \
    template int FindFunctionRowByOpcode<T>(std::int32_t);

// The macro body ends in a semicolon, so its uses carry none.
TARVEX_FUNCTION_TABLE(solver_traits::Binary64T)
TARVEX_FUNCTION_TABLE(solver_traits::Binary80T)

} // namespace tarvex
