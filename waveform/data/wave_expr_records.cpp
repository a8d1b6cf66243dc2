// The views' expression records, wrapping the real and complex expression
// classes. A record's settings come from its data set.
#include "waveform/data/wave_expr_records.h"

#include "engine/core/math_constants.h"
#include "waveform/data/cplx_expression.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/real_expression.h"

#include <limits>

namespace tarvex {

// Compiles expression texts into records and evaluates the records later. A compile empties the
// record first and fills in counts and unit text only after success, so nothing of an earlier text
// survives a failure. The evaluators rely on that: without a tree they answer a quiet NaN.
// Constructors and destructors are defined here because destroying the held expression needs its
// complete class, which the header only declares.
WaveRealExpr::WaveRealExpr() = default;
WaveRealExpr::~WaveRealExpr() = default;
WaveCplxExpr::WaveCplxExpr() = default;
WaveCplxExpr::~WaveCplxExpr() = default;

void InitRealWaveExpr(WaveRealExpr* record) {
    if (!record) return;
    // Needs a constructed record, since reset destroys the tree held so far.
    record->expression.reset();
    record->voltageRefs = 0;
    record->currentRefs = 0;
    record->units.clear();
}

void FreeRealWaveExpr(WaveRealExpr* record) {
    // The record itself stays with the caller and can be compiled again.
    InitRealWaveExpr(record);
}

std::wstring CompileRealWaveExpr(WaveRealExpr* record, const wchar_t* text, CRawSimDataSet* set,
                                 bool transient, bool noise, bool unitMode) {
    if (!record) return L"Internal Error";
    InitRealWaveExpr(record);
    // Tested after the reset, so a call without a set still drops the old tree, and before the set
    // is read for its settings.
    if (!set) return L"Internal Error";
    record->expression = std::make_unique<CRealExpression>(set->m_interfaceVars);
    unsigned flags = 0;
    if (transient) flags |= CRealExpression::kMagnitudeAxis;
    if (noise) flags |= CRealExpression::kNoiseData;
    if (unitMode) flags |= CRealExpression::kDeriveUnits;
    std::wstring error = record->expression->Compile(text, set, flags);
    if (!error.empty()) {
        // Without the tree the evaluators answer NaN; the counts are still 0 from the reset.
        record->expression.reset();
        return error;
    }
    record->voltageRefs = record->expression->VoltageRefs();
    record->currentRefs = record->expression->CurrentRefs();
    if (unitMode) record->units = record->expression->Units();
    return error;
}

double EvalRealWaveExprAt(WaveRealExpr* record, std::uint64_t sample, std::int64_t step, double abscissa) {
    if (!record || !record->expression) return kQuietNaN;
    return record->expression->EvalAt(sample, step, abscissa);
}

std::uint32_t GuessExprQuantityType(const WaveRealExpr* record) {
    // Only a strict majority counts as current: 2 currents and 1 voltage do, 1 and 1 do not. A
    // null or failed record falls through to voltage.
    if (record && record->currentRefs > record->voltageRefs) return kExprQuantityCurrent;
    return kExprQuantityVoltage;
}

void InitCplxWaveExpr(WaveCplxExpr* record) {
    if (!record) return;
    record->expression.reset();
    record->units.clear();
}

void FreeCplxWaveExpr(WaveCplxExpr* record) {
    InitCplxWaveExpr(record);
}

std::wstring CompileCplxWaveExpr(WaveCplxExpr* record, const wchar_t* text, CRawSimDataSet* set,
                                 bool unitMode) {
    if (!record) return L"Internal Error";
    InitCplxWaveExpr(record);
    if (!set) return L"Internal Error";
    record->expression = std::make_unique<CCplxExpression>(set->m_interfaceVars);
    std::wstring error = record->expression->Compile(text, set, unitMode);
    if (!error.empty()) {
        record->expression.reset();
        return error;
    }
    if (unitMode) record->units = record->expression->Units();
    return error;
}

std::complex<double> EvalCplxWaveExprAt(WaveCplxExpr* record, const double* row, int) {
    if (!record || !record->expression) return {kQuietNaN, kQuietNaN};
    // The caller's last argument is ignored; 0 is passed whatever it was.
    return record->expression->EvalAt(row, 0);
}

} // namespace tarvex
