// The waveform-file writer: one plot of an analysis from BeginPlot, through its
// points, to EndPlot. A plot's descriptor (RunDesc) carries what the point
// writers need; BeginPlot makes it and EndPlot frees it.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <complex>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class JOB;

// Opens (or, for a later step, reopens) the waveform file of the solver state's
// waveform path, chooses the plot's vectors and writes its header. `names` are
// the circuit's node names, ground excluded; `sweepName` is empty when the plot
// has no sweep variable. Raises TarvexError on failure.
template <class T>
RunDesc<T>* BeginPlot(CKTcircuit<T>* ckt, std::wstring_view plotName, std::wstring_view sweepName,
                      const std::vector<std::wstring>& names, unsigned flags, bool stepNotice);

// One real point: values in the order of the circuit's equations 1.. (ground left out).
template <class T> void WritePlotPoint(RunDesc<T>* plot, const std::vector<double>& values, double sweep);
// One complex point.
template <class T>
void WritePlotPoint(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double sweep);

// The circuit's present real solution as one point at `sweep`.
template <class T> void CKTdump(CKTcircuit<T>* ckt, RunDesc<T>* plot, double sweep);

// Writes the variable list and the data marker after the header unless they
// are there (a plot lists them once, at its first point, or at its end when it
// got none, so that even a failed run's file is one a reader opens).
template <class T> void CompleteRawHeader(RunDesc<T>& plot, SolverGlobals<T>& g);

// The two data writers of WritePlotPoint: real values after the first as 8-byte
// doubles or as 4-byte floats (complex values are always two doubles).
template <class T> void WritePointDoubles(RunDesc<T>* plot, const std::vector<double>& values, double sweep);
template <class T>
void WritePointDoubles(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double sweep);
template <class T> void WritePointFloats(RunDesc<T>* plot, const std::vector<double>& values, double sweep);
template <class T>
void WritePointFloats(RunDesc<T>* plot, const std::vector<std::complex<double>>& values, double sweep);

// The circuit's present complex solution as one point at `frequency` (nothing
// without a circuit). `job` is the AC analysis whose two-port results follow the
// node values.
template <class T> void CKTacDump(JOB* job, CKTcircuit<T>* ckt, RunDesc<T>* plot, double frequency);

// Finishes the plot (final flush, point count, step continuation) and frees it.
template <class T> void EndPlot(RunDesc<T>* plot);

} // namespace tarvex
