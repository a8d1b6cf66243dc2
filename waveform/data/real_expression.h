// Real waveform expressions over the columns of a real data set (transient,
// DC sweep, operating point, transfer function, noise) for .meas and the
// views: the complex expressions' language and compiler, computed in complex
// arithmetic; a value is the real part at an axis value on one segment.
#pragma once

#include "waveform/data/wave_expression.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;
class RealExprEngine;
struct MeasResultRecord;
struct ParamTableElement;

class CRealExpression : public WaveExpression {
public:
    // Compile flags.
    static constexpr unsigned kMagnitudeAxis = 1; // a transient without steps: |time|, curved segments
    static constexpr unsigned kNoiseData = 2;     // noise densities: units per root hertz
    static constexpr unsigned kDeriveUnits = 4;

    // The settings are shared and not owned; they must outlive the object.
    explicit CRealExpression(InterfaceVars* settings);
    ~CRealExpression();

    // Empty on success, else the message. Sets the load-request bit of the axis
    // and of every variable the text names; the caller then loads them.
    std::wstring Compile(const wchar_t* text, CRawSimDataSet* set, unsigned flags);
    std::wstring CompileForMeas(const wchar_t* text, CRawSimDataSet* set, bool magnitudeAxis, bool noise,
                                const MeasResultRecord* results, std::uint32_t count,
                                std::vector<ParamTableElement>* params);

    // The value at axis value x on the segment from sample `point` to the next
    // (a point at or past the last segment uses the last one; a one-point set
    // gives its values), with the step parameters of run `step`. NaN without a
    // compiled tree, and for data that are not loaded.
    double EvalAt(std::uint64_t point, std::int64_t step, double x);

private:
    RealExprEngine& Engine() const;
};

} // namespace tarvex
