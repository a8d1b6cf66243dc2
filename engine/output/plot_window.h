// The waveform window of a binary real plot: the rows since the last flush. A
// flush optionally smooths trapezoidal ringing, drops the rows that a chord (or
// a parabola) between kept rows reproduces within the plot tolerances, writes
// the kept rows after the window's anchor, brings the count field up to date and
// streams the new rows to a front end that follows the run.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tarvex {

class InterfaceVars;

// New rows of a running plot, handed to the front end's MarchUpdate.
struct sMarchUpdateInfo {
    std::uint64_t firstPoint = 0; // index of the first new point
    std::uint64_t pointCount = 0;
    const void* rows = nullptr;   // pointCount rows in the file's layout
};

// What the window asks of the transient analysis, which sits on a floor above
// this one; the engine installer fills the table. An empty entry means "no
// breakpoints recorded in this build": no row counts as near one.
template <class T> struct PlotWindowHooks {
    bool (*isNearBreakpoint)(CKTcircuit<T>* circuit, double time) = nullptr;
};
template <class T> const PlotWindowHooks<T>& PlotWindowHookTable();
template <class T> void InstallPlotWindowHooks(const PlotWindowHooks<T>& hooks);

// Flushes the window of `plot`. `finalFlush` is set by EndPlot: the row that
// smoothing holds back is then written too. With a null plot, or a plot that
// is ASCII or complex, releases the window buffers and clears writer-busy.
template <class T> void PlotWindowFlush(SolverGlobals<T>& g, RunDesc<T>* plot, bool finalFlush = false);

// Where the point writer puts the decoded copy (doubles, as the file will hold
// them) of the row it is writing: the rows since the last flush stay in memory,
// and the flush takes them from there instead of reading the file. Null when
// this plot's window is not held: the point writer then writes the row, and the
// flush reads it back. `flushWrites` is set when the row goes to the file with
// the flush (every held row after the window's first): the point writer then
// leaves the file alone. `valueCount` and `rowBytes` describe the row.
template <class T>
double* PlotWindowHeldRow(SolverGlobals<T>& g, RunDesc<T>& plot, std::size_t valueCount, std::size_t rowBytes,
                          bool& flushWrites);

// Smooths trapezoidal ringing in `rows` (row-major, `rowCount` rows of
// `valueCount` values, value 0 the time) in place. From the second window of a
// plot on, the previous window's last two rows (as read) are put in front of
// the rows, which therefore need room for one more row; returns the row count
// after that. The caller holds the last row back from compression.
template <class T>
std::size_t SmoothPlotWindow(RunDesc<T>& plot, double* rows, std::size_t valueCount, std::size_t rowCount);

// True when every value of every row strictly between rows `a` and `y` of
// `rows` lies within the plot tolerance of the least-squares parabola through
// both ends; with `apply`, row a + 1 becomes the segment's control row (time
// stored negated).
template <class T>
bool FitParabolicSegment(const RunDesc<T>& plot, double* rows, std::size_t valueCount, std::size_t a, std::size_t y,
                         bool apply);

// Marks the rows to keep (keep[i] = 1) among `rowCount` rows by the plot's
// compression mode; `holdBack` shortens the parabolic stage by one row.
template <class T>
void CompressPlotWindow(const RunDesc<T>& plot, double* rows, std::size_t valueCount, std::size_t rowCount,
                        std::uint8_t* keep, bool holdBack);

// Asks the next point of the plot to clear the stored past first;
// `stepLoadNotice` as for ClearWaveformPast.
template <class T> void RequestClearWaveformPast(SolverGlobals<T>& g, bool stepLoadNotice = false);
// Called by the point writer once it has counted a point: true when a clear
// was requested (the request is then taken, its notice flag in `stepLoadNotice`).
template <class T> bool TakeClearWaveformPastRequest(SolverGlobals<T>& g, bool& stepLoadNotice);

// Keeps only the point in hand: writes it, flushes the window, tells the front
// end, and moves the plot back to its first-point state so that the point
// writer starts the data anew. `stepLoadNotice` asks for the front end's
// notice of the clear (step-load runs without a clear of their own pending).
template <class T>
void ClearWaveformPast(RunDesc<T>* plot, const std::vector<double>& point, double sweep, bool stepLoadNotice = false);

// Brings the header's count field up to the points written so far, after
// they are in the file; the file stays positioned after them.
template <class T> void CountWrittenPoints(RunDesc<T>& plot);

// Length of the stretch of waveform past removed by the last clear.
template <class T> double LastClearedLength(const SolverGlobals<T>& g);

// Flushes the file, waits 50 ms, asks the front end to load the file, waits
// 50 ms and returns the points the front end loaded.
std::intptr_t MarchInitAndWait(InterfaceVars& vars, std::FILE* file);

// fwrite of count items of size bytes; a short write raises "Trouble writing
// {:d} more bytes to the disk...\n   Full?  Permission problem?" with size × count.
void WriteChecked(const void* buffer, std::size_t size, std::size_t count, std::FILE* file);

// The trace loader's side of the handshake: waits while the window flush
// rewrites the file, then holds the readers count raised until EndWaveformRead.
void BeginWaveformRead(InterfaceVars& vars);
void EndWaveformRead(InterfaceVars& vars);

} // namespace tarvex
