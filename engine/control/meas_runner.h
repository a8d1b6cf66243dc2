// The measurement runner: after the last step of a run it reads the deck's
// .meas statements, reads the waveform file back, has every statement evaluated
// for every step and writes one result line (or one table for a stepped run)
// per statement to the run log.
#pragma once

#include "engine/control/meas_statement.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
class InterfaceVars;
struct ParamTableElement;

template <class T> void DoMeasureCommands(const std::filesystem::path& raw, SolverGlobals<T>& sg);

// Evaluates the statements over every step of the data and prints their
// results; empty, or a message for the caller to log.
std::wstring EvaluateMeasStatements(InterfaceVars& vars, std::FILE* log, CRawSimDataSet* set,
                                    std::vector<MeasRecord>& records,
                                    std::vector<std::vector<ParamTableElement>>* paramTables);

// A result as the log prints it: "%g", or measdgt significant digits (7 to 12;
// a larger setting is lowered to 12).
std::wstring FormatMeasValue(InterfaceVars& vars, double x);
// A complex result of a MAX, MIN, PP or FIND item in the statement's format (1
// polar, 2 cartesian, 3 bode); the real part for other kinds.
std::wstring FormatMeasComplex(InterfaceVars& vars, std::uint32_t kind, std::uint32_t format, double re, double im);
// The text inside one pair of outer parentheses, or the text itself.
std::wstring StripOuterParens(const std::wstring& text);

} // namespace tarvex
