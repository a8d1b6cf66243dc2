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

template <class T> struct TableBuilder {
    using Row = FunctionTableRow<T>;

    template <class F>
    static Row R(const wchar_t* name, std::int32_t opcode, F f, std::int32_t nargs,
                 ComplexFunctionPtr<T> cf = nullptr, std::uint8_t context = 0) {
        return Row{name, opcode, EraseValueFunction(f), nargs, cf, context};
    }
    template <class F> static Row C(const wchar_t* name, std::int32_t opcode, F f, std::int32_t nargs) {
        return R(name, opcode, f, nargs, nullptr, 1);
    }

    static const Row* Rows() {
        static const Row rows[kFunctionTableRows] = {
            R(L"abs", OP_ABS, &PTabs<T>, 1, &ComplexAbs<T>),
            R(L"acos", OP_ACOS, &PTacos<T>, 1, &ComplexAcos<T>),
            R(L"acosh", OP_ACOSH, &PTacosh<T>, 1, &ComplexAcosh<T>),
            R(L"asin", OP_ASIN, &PTasin<T>, 1, &ComplexAsin<T>),
            R(L"asinh", OP_ASINH, &PTasinh<T>, 1, &ComplexAsinh<T>),
            R(L"atan", OP_ATAN, &PTatan<T>, 1, &ComplexAtan<T>),
            R(L"atanh", OP_ATANH, &PTatanh<T>, 1, &ComplexAtanh<T>),
            R(L"cos", OP_COS, &PTcos<T>, 1, &ComplexCos<T>),
            R(L"cosh", OP_COSH, &PTcosh<T>, 1, &ComplexCosh<T>),
            R(L"exp", OP_EXP, &PTexp<T>, 1, &ComplexExp<T>),
            R(L"_exp", OP_GUARDED_EXP, &GuardedExp<T>, 1, &ComplexGuardedExp<T>),
            R(L"ln", OP_LN, &PTln<T>, 1, &ComplexLog<T>),
            R(L"log", OP_LN, &PTln<T>, 1, &ComplexLog<T>),
            R(L"log10", OP_LOG10, &PTlog10<T>, 1, &ComplexLog10<T>),
            R(L"sgn", OP_SGN, &PTsgn<T>, 1),
            R(L"sin", OP_SIN, &PTsin<T>, 1, &ComplexSin<T>),
            R(L"sinh", OP_SINH, &PTsinh<T>, 1, &ComplexSinh<T>),
            R(L"sqrt", OP_SQRT, &PTsqrt<T>, 1, &ComplexSqrt<T>),
            R(L"tan", OP_TAN, &PTtan<T>, 1, &ComplexTan<T>),
            R(L"tanh", OP_TANH, &PTtanh<T>, 1, &ComplexTanh<T>),
            R(L"u", OP_USTEP, &PTustep<T>, 1),
            R(L"stp", OP_USTEP, &PTustep<T>, 1),
            R(L"buf", OP_BUF, &PTbuf<T>, 1),
            R(L"inv", OP_INV, &PTinv<T>, 1),
            R(L"uramp", OP_URAMP, &PTuramp<T>, 1),
            R(L"-", OP_UMINUS, &PTuminus<T>, 1, &ComplexNegate<T>),
            R(L"+", OP_UPLUS, &PTuplus<T>, 1, &ComplexPlus<T>),
            R(L"!", OP_NOT, &PTinv<T>, 1),
            R(L"~", OP_NOT, &PTinv<T>, 1),
            R(L"square", OP_SQUARE, &PTsquare<T>, 1, &ComplexSquare<T>),
            R(L"int", OP_INT, &PTint<T>, 1),
            R(L"round", OP_ROUND, &PTround<T>, 1),
            R(L"floor", OP_FLOOR, &PTfloor<T>, 1),
            R(L"ceil", OP_CEIL, &PTceil<T>, 1),
            R(L"rand", OP_RAND, &PTrand<T>, 1),
            R(L"random", OP_RANDOM, &PTrandom<T>, 1),
            R(L"white", OP_WHITE, &PTwhite<T>, 1),
            C(L"fra", OP_FRA, &PTfra<T>, 1),
            C(L"ddt", OP_DDT, &PTddt<T>, 1),
            C(L"idt", OP_IDT, &PTidt<T>, 3),
            C(L"sdt", OP_IDT, &PTidt<T>, 3),
            C(L"idtmod", OP_IDTMOD, &PTidtmod<T>, 4),
            C(L"", OP_IDT_IS_IC, &PTidtIsIC<T>, 1),
            C(L"", OP_DDT_DER, &PTddtDer<T>, 0),
            C(L"", OP_IDT_DER, &PTidtDer<T>, 0),
            C(L"delay", OP_DELAY, &PTdelay<T>, 2),
            C(L"absdelay", OP_DELAY, &PTdelay<T>, 2),
            R(L"min", OP_MIN, &PTmin<T>, 2),
            R(L"max", OP_MAX, &PTmax<T>, 2),
            R(L"atan2", OP_ATAN2, &PTatan2<T>, 2),
            R(L"", OP_ATAN2_DER, &PTatan2Der<T>, 4),
            R(L"pow", OP_POW, &SafePow<T>, 2),
            R(L"pwr", OP_PWR, &PTpwr<T>, 2),
            R(L"pwrs", OP_PWRS, &PTpwrs<T>, 2),
            R(L"hypot", OP_HYPOT, &PThypot<T>, 2),
            R(L"limit", OP_LIMIT, &PTlimit<T>, 3),
            R(L"", OP_LIM_DER4, &PTlimDer4<T>, 6),
            R(L"", OP_LIM_DER6, &PTlimDer6<T>, 6),
            R(L"if", OP_IF, &PTif<T>, 3),
            Row{L"table", OP_TABLE, nullptr, -1, nullptr, 0},
            Row{L"tbl", OP_TABLE, nullptr, -1, nullptr, 0},
            R(L"", OP_LOG_DER, &PTlogDer<T>, 1),
            R(L"", OP_LOG10_DER, &PTlog10Der<T>, 1),
            C(L"", OP_DDELAY, &PTddelay<T>, 2),
            R(L"arccos", OP_ACOS, &PTacos<T>, 1, &ComplexAcos<T>),
            R(L"arcsin", OP_ASIN, &PTasin<T>, 1, &ComplexAsin<T>),
            R(L"arctan", OP_ATAN, &PTatan<T>, 1, &ComplexAtan<T>),
            R(L"uplim", OP_UPLIM, &PTuplim<T>, 3),
            R(L"dnlim", OP_DNLIM, &PTdnlim<T>, 3),
            R(L"", OP_GUARDED_EXP_DER, &_dExp<T>, 1),
            R(L"", OP_DSQRT, &PTdsqrt<T>, 1),
            R(L"", OP_DTANH, &PTdtanh<T>, 1),
            R(L"", OP_DATANH, &PTdatanh<T>, 1),
            C(L"smallsig", OP_SMALLSIG, &PTsmallsig<T>, 0),
        };
        return rows;
    }
};

} // namespace

template <class T> const FunctionTableRow<T>* FunctionTable() {
    return TableBuilder<T>::Rows();
}

template <class T> int FindFunctionRowByName(const wchar_t* name) {
    if (!name) return -1;
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    for (int i = 0; i < kFunctionTableRows; ++i)
        if (std::wcscmp(rows[i].name, name) == 0) return i;
    return -1;
}

template <class T> int FindFunctionRowByOpcode(std::int32_t opcode) {
    const FunctionTableRow<T>* rows = FunctionTable<T>();
    for (int i = 0; i < kFunctionTableRows; ++i)
        if (rows[i].opcode == opcode) return i;
    return -1;
}

#define TARVEX_FUNCTION_TABLE(T)                                                                             \
    template const FunctionTableRow<T>* FunctionTable<T>();                                                  \
    template int FindFunctionRowByName<T>(const wchar_t*);                                                   \
    template int FindFunctionRowByOpcode<T>(std::int32_t);

TARVEX_FUNCTION_TABLE(solver_traits::Binary64T)
TARVEX_FUNCTION_TABLE(solver_traits::Binary80T)

} // namespace tarvex
