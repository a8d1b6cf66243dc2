// Complex waveform expressions over the rows of an AC data set, for the
// plottability check and the engine's .meas: compile once (optionally with the
// .meas results and the step's parameter table), then evaluate per row or
// between rows. Angles are degrees unless RadianMeasure is on.
#pragma once

#include "waveform/data/wave_expression.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class CplxExprEngine;
class InterfaceVars;
struct MeasResultRecord;
struct ParamTableElement;

class CCplxExpression : public WaveExpression {
public:
    // The settings are shared and not owned; they must outlive the object.
    explicit CCplxExpression(InterfaceVars* settings);
    ~CCplxExpression();

    // Empty on success, else the message (never empty). A later compile
    // replaces the tree. With deriveUnits the units text is set afterwards.
    std::wstring Compile(const wchar_t* text, CRawSimDataSet* set, bool deriveUnits);
    // Compiles with the .meas results (name, evaluated, value) and the
    // parameter table of the step: user functions are expanded, parameters
    // still given as expressions are resolved in the table (values as real
    // parts) and function bodies are replaced by their expanded form.
    std::wstring CompileForMeas(const wchar_t* text, CRawSimDataSet* set, const MeasResultRecord* results,
                                std::int32_t count, std::vector<ParamTableElement>* params);

    // The value at one row (a pointer into the set's rows, or null: data then
    // read as 0), with step parameters of run `step`. NaN without a compiled tree.
    std::complex<double> EvalAt(const double* row, std::int64_t step);
    // EvalAt at row `point` of the set.
    std::complex<double> EvalPoint(std::uint64_t point, std::int64_t step);
    // The value at frequency x between rows i and i + 1, both parts on the
    // straight line; a one-row set gives that row's value; i past the last
    // segment uses the last segment.
    std::complex<double> EvalInterpolated(std::uint64_t i, std::int64_t step, double x);

private:
    CplxExprEngine& Engine() const;
};

} // namespace tarvex
