// EndPlot: brings the header's point count up to date, keeps what the next pass
// of a .step run needs to append to the same plot, and frees the descriptor.
// The file stays open with the solver state.
#include "engine/core/file_utils.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_output.h"
#include "engine/output/plot_records.h"
#include "engine/output/plot_window.h"
#include "engine/output/plot_writer.h"
#include "engine/output/power_averaging.h"
#include "engine/output/raw_text.h"

#include <algorithm>
#include <memory>

namespace tarvex {

template <class T> void EndPlot(RunDesc<T>* plot) {
    std::unique_ptr<RunDesc<T>> owned(plot);
    if (!plot) return;
    SolverGlobals<T>& g = OwnerOf(plot->circuit);
    if (PlotAveragesPower(*plot)) AveragePower(*plot, EfficiencyOf(g).windowResult);
    // The final flush (which also writes the row smoothing held back), then the
    // flush without a plot, which releases the window's buffers.
    PlotWindowFlush(g, plot, true);
    PlotWindowFlush(g);
    std::FILE* f = plot->file;
    RawFlush(f, plot->unflushedBytes);
    const std::int64_t end = RawTell(f);
    RawSeek(f, plot->countFieldPosition, plot->unflushedBytes);
    RawWriteText(f, RawCountField(plot->pointCount, plot->offset), plot->pointBytes, plot->unflushedBytes);
    RawSeek(f, end, plot->unflushedBytes);
    if (plot->binary && !(plot->flags & kPlotComplex)) {
        // Rows thinned by the window, or a cleared past, leave stale bytes after the data.
        const std::int64_t cut = std::max(end, plot->windowStart + plot->pointSize);
        if (TruncateFile(f, static_cast<std::uint64_t>(cut)) != 0) RaiseRawWriteFailure(0);
        RawSeek(f, end, plot->unflushedBytes);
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
}

template void EndPlot(RunDesc<solver_traits::Binary64T>*);
template void EndPlot(RunDesc<solver_traits::Binary80T>*);

} // namespace tarvex
