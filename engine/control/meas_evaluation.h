// Evaluation of .meas statements on the waveform data of a finished run: the
// events statements name (level crossings with their count and delay, a given
// axis value, the start or end of the data), values at a point and measures
// over a span between two events, one result per statement and step.
#pragma once

#include "engine/control/meas_statement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;
struct ParamTableElement;

// The analysis the data come from, by the plot name: 1 AC, 2 DC, 3 OP, 4 TRAN,
// 5 TF, 6 NOISE, 0 anything else.
std::uint32_t PlotAnalysisKind(const CRawSimDataSet* set);
// Whether every point of the data is a step of its own: a stepped operating point
// or transfer function (one point per .step pass, the stepped quantity its axis).
bool MeasPointsAreSteps(const CRawSimDataSet* set);
// The number of steps the statements are evaluated for (at least 1): the points
// of such a plot, else the runs of the stepped data.
std::uint64_t MeasStepCount(CRawSimDataSet* set);
// Whether axis values are taken by their magnitude (a transient without steps,
// whose file marks curved segments with negative times).
bool HasMagnitudeAxis(const CRawSimDataSet* set);

// One step of the evaluation: `count` passes over the records, so that
// statements that name other statements resolve in any order.
void EvaluateMeasStep(CRawSimDataSet* set, std::uint64_t step, MeasRecord* records, std::uint32_t count,
                      std::vector<ParamTableElement>* paramTable);
// Locates the condition's event in the step (true when found or when there is
// no condition); sets pointIndex and results[step].
bool FindMeasCondition(CRawSimDataSet* set, std::uint64_t step, MeasCondition& c, MeasRecord* records,
                       std::uint32_t count, std::vector<ParamTableElement>* paramTable);
// 0 for no text, all ones for "LAST" (any case), else the number rounded half
// away from zero. A text that is no number raises the number reader's error.
std::uint32_t MeasCountValue(const InterfaceVars* vars, const std::wstring* count);
// The measure of one item between the events at (p1, x1) and (p2, x2); writes
// one double, or two (real, imaginary) for complex data.
bool MeasureInterval(CRawSimDataSet* set, const std::wstring& expr, std::uint64_t p1, std::uint64_t p2,
                     std::uint32_t kind, double* out, MeasRecord* records, std::uint32_t count,
                     std::vector<ParamTableElement>* paramTable, double x1, double x2, std::uint64_t step);

} // namespace tarvex
