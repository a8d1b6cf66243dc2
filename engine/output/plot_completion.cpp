// EndPlot: finishes the plot's .wave files, brings the header's point count up
// to date, keeps what the next pass of a .step run needs to append to the same
// plot, averages the efficiency window, drops the start-up stretch of a
// transient that found its steady state, and frees the descriptor. The file
// stays open with the solver state.
#include "engine/core/file_utils.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_output.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_window.h"
#include "engine/output/plot_writer.h"
#include "engine/output/power_averaging.h"
#include "engine/output/raw_text.h"
#include "engine/output/steady_bookkeeping.h"
#include "engine/output/wave_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <memory>

namespace tarvex {

namespace {

double RowTime(const unsigned char* row) {
    double t;
    std::memcpy(&t, row, 8); // the file is little-endian, as x86-64 is
    return t;
}

// Drops the start-up stretch of a transient whose steady state was found:
// only the points from the discard time on stay, moved to the start of the
// data with their times rebased to 0 (the header's offset grows by what was
// taken off, so the absolute times do not change). The points at or after the
// discard time are kept whole, the run's last point among them. Only a binary
// real plot that holds the whole file (not a later .step pass) is rewritten.
template <class T> void DiscardStartup(RunDesc<T>& plot, SolverGlobals<T>& g, double discardTime) {
    if (!plot.binary || (plot.flags & kPlotComplex) || plot.stepStartCount != 0 || (g.stepFlags & 1)) return;
    if (plot.pointCount < 1) return;
    if (g.marchState != 0) g.callBacks->WindowShifted(1u, 1u);
    std::FILE* f = plot.file;
    const auto rowBytes = static_cast<std::size_t>(plot.pointSize);
    const auto count = static_cast<std::size_t>(plot.pointCount);
    std::vector<unsigned char> rows(count * rowBytes);
    RawSeek(f, plot.dataStart, plot.unflushedBytes);
    if (std::fread(rows.data(), rowBytes, count, f) != count) {
        g.callBacks->PlotFinished();
        RaiseInternalError(114);
    }
    const double limit = discardTime - 1e-12;
    std::size_t kept = 0;
    while (kept < count) {
        const double t = RowTime(&rows[(count - 1 - kept) * rowBytes]);
        if (!(std::fabs(t) + plot.offset >= limit || t < 0)) break;
        ++kept;
    }
    if (kept == 0) return; // nothing reached the discard time: the data stays as it is
    unsigned char* first = &rows[(count - kept) * rowBytes];
    if (RowTime(first) < 0) RaiseInternalError(154);
    const double t0 = RowTime(first);
    for (std::size_t i = 0; i < kept; ++i) {
        unsigned char* row = first + i * rowBytes;
        const double t = RowTime(row);
        // A negative time marks a parabola's control row: the sign stays.
        const double rebased = t < 0 ? -(std::fabs(t) - t0) : t - t0;
        std::memcpy(row, &rebased, 8);
    }
    plot.pointCount = static_cast<std::int64_t>(kept);
    plot.offset += t0;
    RawSeek(f, plot.countFieldPosition, plot.unflushedBytes);
    RawWriteText(f, RawCountField(plot.pointCount, plot.offset), plot.pointBytes, plot.unflushedBytes);
    RawSeek(f, plot.dataStart, plot.unflushedBytes);
    if (std::fwrite(first, rowBytes, kept, f) != kept)
        RaiseRawWriteFailure(static_cast<std::int64_t>(rowBytes));
    RawFlush(f, plot.unflushedBytes);
    const std::int64_t end = plot.dataStart + static_cast<std::int64_t>(kept * rowBytes);
    if (TruncateFile(f, static_cast<std::uint64_t>(end)) != 0) RaiseRawWriteFailure(0);
    RawSeek(f, end, plot.unflushedBytes);
}

} // namespace

template <class T> void EndPlot(RunDesc<T>* plot) {
    std::unique_ptr<RunDesc<T>> owned(plot);
    if (!plot) return;
    SolverGlobals<T>& g = OwnerOf(plot->circuit);
    if (plot->isTransient && g.waveRequestCount != 0) WaveOutputsFinish(*plot);
    if (PlotAveragesPower(*plot)) AveragePower(*plot, EfficiencyOf(g).windowResult);
    // The final flush (which also writes the row smoothing held back), then the
    // flush without a plot, which releases the window's buffers.
    PlotWindowFlush(g, plot, true);
    PlotWindowFlush(g);
    std::FILE* f = plot->file;
    // A plot that ended before its first point (a failed run) still gets a whole header.
    if (plot->pointCount == 0) {
        CompleteRawHeader(*plot, g);
        plot->windowStart = plot->dataStart;
    }
    RawFlush(f, plot->unflushedBytes);
    const std::int64_t end = RawTell(f);
    RawSeek(f, plot->countFieldPosition, plot->unflushedBytes);
    RawWriteText(f, RawCountField(plot->pointCount, plot->offset), plot->pointBytes, plot->unflushedBytes);
    RawSeek(f, end, plot->unflushedBytes);
    if (plot->binary && !(plot->flags & kPlotComplex)) {
        // Rows thinned by the window, or a cleared past, leave stale bytes after the data.
        const std::int64_t cut = plot->pointCount > 0 ? std::max(end, plot->windowStart + plot->pointSize) : end;
        if (TruncateFile(f, static_cast<std::uint64_t>(cut)) != 0) RaiseRawWriteFailure(0);
        RawSeek(f, end, plot->unflushedBytes);
    }
    if (plot->isTransient) {
        const PlotSteadyHooks<T>& hooks = PlotSteadyHookTable<T>();
        if (hooks.reset) hooks.reset(g);
    }
    if (g.stepFlags & 1) {
        auto& c = g.plotContinuation;
        c.valid = true;
        c.countFieldPosition = plot->countFieldPosition;
        c.variablesPosition = plot->variablesPosition;
        c.dataStart = plot->dataStart;
        c.windowStart = plot->windowStart;
        c.committedPoints = plot->committedPoints;
        c.pointCount = plot->pointCount;
        c.variableCount = plot->variableCount;
        c.offset = plot->offset;
        c.endOfData = end;
    }
    const double discardTime = SteadyBookkeepingOf(g).discardTime;
    if (plot->isTransient && discardTime > 0) DiscardStartup(*plot, g, discardTime);
}

template void EndPlot(RunDesc<solver_traits::Binary64T>*);
template void EndPlot(RunDesc<solver_traits::Binary80T>*);

} // namespace tarvex
