// The expression records of the waveform views: a compiled expression with its
// counts of voltage and current references and, in unit mode, its unit text.
// A record whose compile failed holds no tree and evaluates to a quiet NaN,
// never to zeros, so a broken expression cannot pass for data.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>

namespace tarvex {

class CCplxExpression;
class CRawSimDataSet;
class CRealExpression;

// Quantity flags that GuessExprQuantityType returns.
inline constexpr std::uint32_t kExprQuantityVoltage = 0x80000;
inline constexpr std::uint32_t kExprQuantityCurrent = 0x100000;

struct WaveRealExpr {
    std::unique_ptr<CRealExpression> expression; // null before a compile
    std::int32_t voltageRefs = 0;
    std::int32_t currentRefs = 0;
    std::wstring units; // normalised unit text ("[V]"), unit mode only
    WaveRealExpr();
    ~WaveRealExpr();
};

struct WaveCplxExpr {
    std::unique_ptr<CCplxExpression> expression;
    std::wstring units;
    WaveCplxExpr();
    ~WaveCplxExpr();
};

void InitRealWaveExpr(WaveRealExpr* record);
void FreeRealWaveExpr(WaveRealExpr* record);
// Empty on success, else the message. `transient` marks a transient without
// steps (times by magnitude, curved segments), `noise` noise densities.
// Compiling sets the load-request bit of every variable referenced.
std::wstring CompileRealWaveExpr(WaveRealExpr* record, const wchar_t* text, CRawSimDataSet* set,
                                 bool transient, bool noise, bool unitMode);
// The value at `abscissa` inside the interval that starts at `sample`; NaN for
// a record without a compiled tree.
double EvalRealWaveExprAt(WaveRealExpr* record, std::uint64_t sample, std::int64_t step, double abscissa);
// kExprQuantityCurrent when the expression names more currents than voltages,
// else kExprQuantityVoltage.
std::uint32_t GuessExprQuantityType(const WaveRealExpr* record);

void InitCplxWaveExpr(WaveCplxExpr* record);
void FreeCplxWaveExpr(WaveCplxExpr* record);
std::wstring CompileCplxWaveExpr(WaveCplxExpr* record, const wchar_t* text, CRawSimDataSet* set,
                                 bool unitMode);
// The value at one complex row (a pointer into the set's rows); NaN for a
// record without a compiled tree.
std::complex<double> EvalCplxWaveExprAt(WaveCplxExpr* record, const double* row, int unused = 0);

} // namespace tarvex
