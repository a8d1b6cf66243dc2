// The 35-row function table of the waveform expressions (name, opcode, value
// function, argument count, angle-aware). The complex forms are the engine's;
// with the radian setting off, sin, cos and tan take degrees and the inverse
// functions and ph give degrees.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/math_constants.h"
#include "engine/core/string_utils.h"
#include "engine/expr/complex_math.h"

#include <cmath>

namespace tarvex {

namespace {

using B64 = solver_traits::Binary64T;

// Adapts a one-argument function to the WaveFunction signature, ignoring the second argument and
// the radian flag. F is a template parameter, so each instantiation is an ordinary function whose
// address fits in the table.
template <WaveCplx (*F)(const WaveCplx&)> WaveCplx Plain(const WaveCplx& a, const WaveCplx&, bool) {
    return F(a);
}

// Trigonometric functions: the argument in degrees unless radians are set.
template <WaveCplx (*F)(const WaveCplx&)>
WaveCplx AngleArgument(const WaveCplx& a, const WaveCplx&, bool radians) {
    if (radians) return F(a);
    // Both parts are scaled because the whole complex number is the angle: 180+0i becomes pi+0i.
    return F(WaveCplx{a.re * kDegreesToRadians, a.im * kDegreesToRadians});
}

// Inverse functions: the result in degrees unless radians are set.
template <WaveCplx (*F)(const WaveCplx&)>
WaveCplx AngleResult(const WaveCplx& a, const WaveCplx&, bool radians) {
    // The conversion follows the call, the reverse of AngleArgument: asin(1) is pi/2 from F and 90
    // in degree mode.
    const WaveCplx r = F(a);
    if (radians) return r;
    return {r.re * kRadiansToDegrees, r.im * kRadiansToDegrees};
}

WaveCplx RealPart(const WaveCplx& z) {
    return {z.re, 0.0};
}
// The imaginary part comes back as a real number, so im(3+4i) is 4+0i, not 4i.
WaveCplx ImagPart(const WaveCplx& z) {
    return {z.im, 0.0};
}
WaveCplx Conjugate(const WaveCplx& z) {
    return {z.re, -z.im};
}

// pow(a, b) is a^b; the engine's power takes the exponent first.
WaveCplx Power(const WaveCplx& a, const WaveCplx& b, bool) {
    return ComplexPow<B64>(b, a);
}

// Row order matters where names share an opcode, since lookup by opcode takes the first: opcode 9
// gives ln, not log, and acos, asin and atan precede their arc spellings. The opcode numbers must
// agree with WaveOpcode, and the last column is true exactly for the rows wrapped in AngleArgument
// or AngleResult. The rows d and tg have no value function, so code that calls through the table
// must test for null.
const WaveFunctionRow kRows[] = {
    {L"abs", 17, Plain<ComplexAbs<B64>>, 1, false},
    {L"acos", 0, AngleResult<ComplexAcos<B64>>, 1, true},
    {L"acosh", 1, Plain<ComplexAcosh<B64>>, 1, false},
    {L"asin", 2, AngleResult<ComplexAsin<B64>>, 1, true},
    {L"asinh", 3, Plain<ComplexAsinh<B64>>, 1, false},
    {L"atan", 4, AngleResult<ComplexAtan<B64>>, 1, true},
    {L"arctan", 4, AngleResult<ComplexAtan<B64>>, 1, true},
    {L"atanh", 5, Plain<ComplexAtanh<B64>>, 1, false},
    {L"cos", 6, AngleArgument<ComplexCos<B64>>, 1, true},
    {L"cosh", 7, Plain<ComplexCosh<B64>>, 1, false},
    {L"exp", 8, Plain<ComplexExp<B64>>, 1, false},
    {L"ln", 9, Plain<ComplexLog<B64>>, 1, false},
    {L"log", 9, Plain<ComplexLog<B64>>, 1, false},
    {L"log10", 10, Plain<ComplexLog10<B64>>, 1, false},
    {L"sin", 11, AngleArgument<ComplexSin<B64>>, 1, true},
    {L"sinh", 12, Plain<ComplexSinh<B64>>, 1, false},
    {L"sqrt", 13, Plain<ComplexSqrt<B64>>, 1, false},
    {L"tan", 14, AngleArgument<ComplexTan<B64>>, 1, true},
    {L"tanh", 15, Plain<ComplexTanh<B64>>, 1, false},
    {L"-", kWaveOpNegate, Plain<ComplexNegate<B64>>, 1, false},
    {L"+", kWaveOpPlus, Plain<ComplexPlus<B64>>, 1, false},
    {L"cbrt", 55, Plain<ComplexCbrt<B64>>, 1, false},
    {L"db", 56, Plain<ComplexDecibel<B64>>, 1, false},
    {L"invdb", 57, Plain<ComplexFromDecibel<B64>>, 1, false},
    {L"mag", 58, Plain<ComplexAbs<B64>>, 1, false},
    {L"ph", 59, AngleResult<ComplexArg<B64>>, 1, true},
    {L"re", 60, Plain<RealPart>, 1, false},
    {L"im", 61, Plain<ImagPart>, 1, false},
    {L"square", 54, Plain<ComplexSquare<B64>>, 1, false},
    {L"d", kWaveOpDerivative, nullptr, 1, false},
    {L"conj", 65, Plain<Conjugate>, 1, false},
    {L"pow", kWaveOpPow, Power, 2, false},
    {L"arccos", 0, AngleResult<ComplexAcos<B64>>, 1, true},
    {L"arcsin", 2, AngleResult<ComplexAsin<B64>>, 1, true},
    {L"tg", kWaveOpGroupDelay, nullptr, 1, false},
};

constexpr int kRowCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
// Adding or removing a row stops the build until this number is changed too.
static_assert(kRowCount == 35);

} // namespace

// Points to static storage that the caller does not own; valid indices run from 0 to
// WaveFunctionCount() - 1.
const WaveFunctionRow* WaveFunctionTable() {
    return kRows;
}

int WaveFunctionCount() {
    return kRowCount;
}

int FindWaveFunctionByOpcode(std::int32_t opcode) {
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].opcode == opcode) return i;
    // Callers have to test for -1 before using the result as a row index.
    return -1;
}

// Unlike the opcode search, this tells aliases apart: "LOG" finds row 12, while opcode 9 finds row
// 11.
int FindWaveFunctionByName(std::wstring_view name) {
    for (int i = 0; i < kRowCount; ++i)
        if (EqualsNoCaseSV(name, kRows[i].name)) return i;
    return -1;
}

std::wstring_view WaveExprCodeText(std::int32_t code) {
    static const wchar_t* const kTexts[] = {
        L"syntax error",
        L"unbalenced parentheses",
        L"no expression present",
        L"too many decimal points",
        L"bad scientific notation",
        L"non-integer exponent",
        L"invalid exponentiation range",
        L"garbage at end of expression",
        L"undefined symbol",
        L"no digits in number",
        L"unknown token",
        L"token field overrun",
        L"unknown node voltage",
        L"unknown current",
        L"unresolved user parameter",
        L"infinite recursion",
    };
    // Codes start at 1 and the array at 0, so code 9 reads entry 8, "undefined symbol". The range
    // check also covers -1, the code of an error whose message is stored elsewhere, and keeps it
    // from indexing the array.
    if (code < 1 || code > 16) return std::wstring_view();
    return kTexts[code - 1];
}

} // namespace tarvex
