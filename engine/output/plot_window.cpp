// The waveform window: a flush thins the rows since the last flush and writes
// the kept rows after the window's anchor. The rows the point writer kept in
// memory reach the file only then, once; a window that is not kept (a later
// .step pass appending to the file) has its points written at once, read back
// by the flush and rewritten in place. All arithmetic is in double precision on
// a decoded copy of the rows; the two row layouts (values after the first as
// floats or as doubles) differ only in how rows are decoded and encoded.
#include "engine/output/plot_window.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/file_utils.h"
#include "engine/core/platform_shims.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_output.h"
#include "engine/output/plot_setup.h"
#include "engine/output/plot_writer.h"
#include "engine/output/raw_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

namespace {

// The sums of a parabolic fit, kept from one try to the next: the compression
// tries one segment start against ever later ends, and each try adds one row to
// the sums of the one before, in the same order a fresh walk would add them.
struct ParabolicSums {
    const double* rows = nullptr;
    std::size_t n = 0;
    std::size_t a = 0;
    std::size_t y = 0; // the sums cover rows a+1 .. y-1
    double s2 = 0, s3 = 0, s4 = 0;
    std::vector<double> dt; // per inner row: its time from row a
    std::vector<double> u1, u2, curvature, slope;

    void Forget() { rows = nullptr; }
    // Brings the sums to cover rows a+1 .. y-1.
    void Cover(const double* window, std::size_t values, std::size_t start, std::size_t end) {
        if (rows != window || n != values || a != start || y > end) {
            rows = window;
            n = values;
            a = start;
            y = start + 1;
            s2 = s3 = s4 = 0;
            dt.clear();
            u1.assign(values, 0.0);
            u2.assign(values, 0.0);
            curvature.resize(values);
            slope.resize(values);
        }
        const double t0 = window[start * values];
        const double* first = window + start * values;
        for (; y < end; ++y) {
            const double d = window[y * values] - t0;
            const double d2 = d * d;
            dt.push_back(d);
            s2 += d2;
            s3 += d2 * d;
            s4 += d2 * d2;
            const double* row = window + y * values;
            for (std::size_t j = 1; j < values; ++j) {
                const double e = row[j] - first[j];
                u1[j] += d * e;
                u2[j] += d2 * e;
            }
        }
    }
};

// The window buffers of one solver state, reused by every plot; they grow and
// are released at the end of a plot, after a clear of the past and at the end
// of the run.
struct PlotWindowState {
    std::vector<unsigned char> bytes; // the one row of a two-row window
    // The window: read into its tail, decoded in place to doubles (room for three
    // more rows), then the kept rows packed in the file's layout at its front.
    std::vector<double> rows;
    std::vector<std::uint8_t> keep;   // per row: 1 keep, 0 drop
    std::vector<double> scratch;      // smoothing: two rows as read, and the last three
    std::vector<double> previousLast; // the previous window's last two rows, as read
    std::vector<double> tolerance;    // per value: the vector's plot tolerance
    ParabolicSums parabolic;          // the sums of the parabolic fit being extended
    std::vector<std::uint8_t> smooth; // per value: 1 when smoothing may change it
    std::vector<std::uint8_t> keepRows; // smoothing: per row, 1 when it stays as read
    // The window's rows decoded in `rows` as the point writer wrote them: the
    // plot, the file position of the anchor and the rows held (0: none).
    const void* heldPlot = nullptr;
    std::int64_t heldStart = 0;
    std::size_t heldRows = 0;
    // The held rows after the anchor are not in the file yet: the flush writes
    // them. When the window is taken over before that, they are written as they
    // are to this file, in this layout.
    bool heldUnwritten = false;
    std::FILE* heldFile = nullptr;
    std::size_t heldValues = 0;
    std::size_t heldRowBytes = 0;
    bool heldDoubles = false;
    bool havePrevious = false;        // a row is held back from the previous flush
    bool clearRequested = false;
    bool clearNotice = false;
    double clearedLength = 0;
    // A flush finished on a thread of its own (see StartBackgroundFlush): the
    // rows it writes, and what went wrong, for the next flush to report.
    std::vector<double> spareRows;
    std::vector<unsigned char> countField; // the header's count field as that flush writes it
    std::thread writer;
    bool writeFailed = false;
    std::int64_t failedBytes = 0;
    int backgroundAllowed = -1; // -1 not asked yet; 1 when a second processor can take the writes

    PlotWindowState() = default;
    PlotWindowState(const PlotWindowState&) = delete;
    PlotWindowState& operator=(const PlotWindowState&) = delete;
    ~PlotWindowState() { JoinWriter(false); }

    // Waits for the background flush; `raise` reports its failure.
    void JoinWriter(bool raise) {
        if (writer.joinable()) writer.join();
        if (!writeFailed) return;
        writeFailed = false;
        if (raise) RaiseRawWriteFailure(failedBytes);
    }

    void Release() {
        JoinWriter(false);
        std::vector<double>().swap(spareRows);
        std::vector<unsigned char>().swap(bytes);
        std::vector<double>().swap(rows);
        std::vector<std::uint8_t>().swap(keep);
        std::vector<double>().swap(scratch);
        std::vector<double>().swap(previousLast);
        std::vector<std::uint8_t>().swap(keepRows);
        std::vector<double>().swap(tolerance);
        parabolic = ParabolicSums{};
        std::vector<std::uint8_t>().swap(smooth);
        heldPlot = nullptr;
        heldRows = 0;
        // Rows past the header's count are not data: a plot given up without its
        // final flush leaves them out.
        heldUnwritten = false;
        heldFile = nullptr;
        havePrevious = false;
        clearRequested = false;
        clearNotice = false;
    }
};

template <class T> PlotWindowState& WindowOf(SolverGlobals<T>& g) {
    if (!g.plotWindow) g.plotWindow = std::make_shared<PlotWindowState>();
    return *static_cast<PlotWindowState*>(g.plotWindow.get());
}

template <class T> PlotWindowHooks<T> g_plotWindowHooks;

constexpr auto kReaderPoll = std::chrono::milliseconds(100);
constexpr auto kWriterPoll = std::chrono::milliseconds(20);

void WaitForReaders(InterfaceVars& vars) {
    while (vars.readersCount.load() != 0) std::this_thread::sleep_for(kReaderPoll);
}

// Sets writer-busy and waits until no trace loader is inside the file: from
// here on no reader starts, so rows can be rewritten in place.
void BeginRewrite(InterfaceVars& vars) {
    vars.rawWriterBusy.store(1);
    WaitForReaders(vars);
}
void EndRewrite(InterfaceVars& vars) { vars.rawWriterBusy.store(0); }

template <class T> bool WindowedPlot(const RunDesc<T>& p) { return p.binary && !(p.flags & kPlotComplex); }

template <class T> bool HasColumnZero(const RunDesc<T>& p) {
    return p.sweepVector >= 0 || (p.flags & kPlotSteppedSingle) != 0;
}

// Per value of a row (value 0 the scale): the tolerance and smoothing marks
// of the vector it holds.
template <class T> void ValueMarks(const RunDesc<T>& p, std::size_t n, PlotWindowState& ws) {
    ws.tolerance.assign(n, 0.0);
    ws.smooth.assign(n, 0);
    std::size_t j = HasColumnZero(p) ? 1 : 0;
    for (std::size_t i = 0; i < p.vectors.size() && j < n; ++i) {
        if ((p.vectors[i].kind & kVecHidden) || static_cast<std::int32_t>(i) == p.sweepVector) continue;
        ws.tolerance[j] = p.vectors[i].tolerance;
        ws.smooth[j] = (i < p.unsmoothed.size() && p.unsmoothed[i]) ? 0 : 1;
        ++j;
    }
}

// Decodes `count` rows that lie at byte `rawOffset` of `base` into doubles from
// the start of `base`. A decoded row is at least as wide as a stored one, so
// with the stored rows at the tail no row is overwritten before it is decoded;
// each is copied out first.
template <class V>
void DecodeRowsInPlace(unsigned char* base, std::size_t rawOffset, std::size_t count, std::size_t n, std::size_t R,
                       unsigned char* row) {
    for (std::size_t r = 0; r < count; ++r) {
        std::memcpy(row, base + rawOffset + r * R, R);
        std::memcpy(base + r * n * 8, row, 8);
        const unsigned char* v = row + 8;
        for (std::size_t j = 1; j < n; ++j, v += sizeof(V)) {
            V x;
            std::memcpy(&x, v, sizeof(V));
            const double d = static_cast<double>(x);
            std::memcpy(base + (r * n + j) * 8, &d, 8);
        }
    }
}

// Stores one decoded row in the file's layout at `out`, which may lie at or
// before the row itself: each value is read before anything at or after it is
// written.
template <class V> void EncodeRow(const unsigned char* in, std::size_t n, unsigned char* out) {
    if constexpr (std::is_same_v<V, double>) {
        // The layout of the decoded row: a row kept where it stands needs no copy.
        if (in != out) std::memmove(out, in, n * 8);
        return;
    }
    double t;
    std::memcpy(&t, in, 8);
    std::memcpy(out, &t, 8);
    out += 8;
    for (std::size_t j = 1; j < n; ++j, out += sizeof(V)) {
        double d;
        std::memcpy(&d, in + 8 * j, 8);
        const V x = static_cast<V>(d);
        std::memcpy(out, &x, sizeof(V));
    }
}

// Values after the first as the file will hold them, so that compression
// judges exactly what is written.
template <class V> void RoundToStorage(double* rows, std::size_t count, std::size_t n) {
    if constexpr (!std::is_same_v<V, double>) {
        for (std::size_t r = 0; r < count; ++r)
            for (std::size_t j = 1; j < n; ++j) rows[r * n + j] = static_cast<double>(static_cast<V>(rows[r * n + j]));
    }
}

// Reads exactly `bytes` bytes at `position`; a file that cannot give them back
// is reported, never silently shortened.
template <class T> void ReadBack(RunDesc<T>& p, std::int64_t position, unsigned char* out, std::size_t bytes) {
    RawSeek(p.file, position, p.unflushedBytes);
    const std::size_t got = bytes ? std::fread(out, 1, bytes, p.file) : 0;
    if (got != bytes)
        RaiseTarvexErrorArgs(L"Trouble reading {:d} more bytes from the disk...\n"
                             L"   The waveform file lost rows that were written to it.",
                             static_cast<std::int64_t>(bytes - got));
}

template <class T> void RewriteCountField(RunDesc<T>& p, std::int64_t resumeAt) {
    RawSeek(p.file, p.countFieldPosition, p.unflushedBytes);
    RawWriteText(p.file, RawCountField(p.pointCount, p.offset), p.pointBytes, p.unflushedBytes);
    RawSeek(p.file, resumeAt, p.unflushedBytes);
}

void SendMarchUpdate(InterfaceVars& vars, std::uint64_t first, std::uint64_t count, const void* rows,
                     bool waitBefore) {
    if (waitBefore) WaitForReaders(vars);
    sMarchUpdateInfo info;
    info.firstPoint = first;
    info.pointCount = count;
    info.rows = rows;
    vars.marchUpdateCount.fetch_add(1);
    vars.callBacks->MarchUpdate(&info);
    vars.marchUpdateCount.fetch_sub(1);
    WaitForReaders(vars);
}

template <class T> void MarchInitialise(SolverGlobals<T>& g, RunDesc<T>& p) {
    const auto started = std::chrono::system_clock::now();
    if (MarchInitAndWait(g, p.file) != p.pointCount) MarchInitAndWait(g, p.file);
    // The wait for the front end is not simulation time.
    const auto waited = std::chrono::system_clock::now() - started;
    g.runStartTime += waited;
    g.frontEndWait += waited;
}

// Writes the packed rows of a flush a stretch at a time while they are packed,
// so that the copy into the file finds them in the cache. A short write names
// all the bytes of the rows, as one write of them would.
class WindowRowStretches {
public:
    WindowRowStretches(std::FILE* file, const unsigned char* from, std::size_t total)
        : m_file(file), m_from(from), m_end(from + total), m_total(total) {}
    void PackedUpTo(const unsigned char* to) {
        if (static_cast<std::size_t>(to - m_from) >= kStretchBytes) Put(to);
    }
    void Finish(const unsigned char* to) { Put(to); }

private:
    static constexpr std::size_t kStretchBytes = std::size_t{1} << 18;
    void Put(const unsigned char* to) {
        if (to > m_end) to = m_end;
        if (to <= m_from) return;
        const auto size = static_cast<std::size_t>(to - m_from);
        if (std::fwrite(m_from, 1, size, m_file) != size) RaiseRawWriteFailure(static_cast<std::int64_t>(m_total));
        m_from = to;
    }
    std::FILE* m_file;
    const unsigned char* m_from;
    const unsigned char* m_end;
    std::size_t m_total;
};

// After a flush the window holds its anchor row alone, decoded at the start of the rows.
template <class T> void HoldAnchor(PlotWindowState& ws, const RunDesc<T>& p) {
    ws.heldPlot = &p;
    ws.heldStart = p.windowStart;
    ws.heldRows = 1;
    ws.heldUnwritten = false;
}

// Writes the held rows that only the window has, unthinned, after their anchor:
// the window is taken over by other rows before its flush. The file position
// ends after them, where the next point goes.
void WriteUnwrittenRows(PlotWindowState& ws) {
    if (!ws.heldUnwritten) return;
    ws.heldUnwritten = false;
    if (ws.heldRows < 2 || !ws.heldFile) return;
    const std::size_t n = ws.heldValues;
    const std::size_t R = ws.heldRowBytes;
    const std::size_t count = ws.heldRows - 1;
    std::vector<unsigned char> out(count * R);
    for (std::size_t r = 0; r < count; ++r) {
        const auto* row = reinterpret_cast<const unsigned char*>(ws.rows.data() + (r + 1) * n);
        if (ws.heldDoubles)
            EncodeRow<double>(row, n, out.data() + r * R);
        else
            EncodeRow<float>(row, n, out.data() + r * R);
    }
    std::int64_t unflushed = 0;
    RawSeek(ws.heldFile, ws.heldStart + static_cast<std::int64_t>(R), unflushed);
    WriteChecked(out.data(), R, count, ws.heldFile);
}

// One middle row of the smoothing: `out` gets `current` moved halfway to the
// chord between its neighbours, value by value where smoothing may change it.
// `out` may be `current` or `after` itself: each value is read before it is
// written.
inline void SmoothRow(double* out, const double* before, const double* current, const double* after,
                      const std::uint8_t* smooth, std::size_t n, bool keepRow) {
    if (keepRow) {
        if (out != current) std::memmove(out, current, n * sizeof(double));
        return;
    }
    const double f = (current[0] - before[0]) / (after[0] - before[0]);
    out[0] = current[0];
    for (std::size_t j = 1; j < n; ++j) {
        const double c = current[j];
        double v = c;
        if (smooth[j]) {
            const double line = before[j] + (after[j] - before[j]) * f;
            const double mean = (c + line) / 2;
            if (!std::isnan(mean)) v = mean;
        }
        out[j] = v;
    }
}

// Row k of the rows to smooth as read (see PrepareSmoothing).
inline const double* SmoothInputRow(const double* rows, const double* previousTwo, std::size_t n, bool shifted,
                                    std::size_t k) {
    if (!shifted) return rows + k * n;
    return k < 2 ? previousTwo + k * n : rows + (k - 1) * n;
}

// The part of the smoothing that reads the circuit and keeps state for the
// next window: the value marks, the rows as read that the smoothing and the
// next window need, and which middle rows stay as they are. Returns the row
// count after the previous window's rows are put in front; `shifted` tells
// whether they were.
template <class T>
std::size_t PrepareSmoothing(RunDesc<T>& plot, PlotWindowState& ws, const double* rows, std::size_t n, std::size_t N,
                             bool& shifted) {
    ValueMarks(plot, n, ws);
    // The rows to smooth as read: from the second window on, the previous
    // window's last two rows take the anchor's place in front of the new rows,
    // so row k of them is the input row k - 1 for k >= 2. The anchor itself
    // stays as it is, and the smoothed row k lands on output row k.
    shifted = ws.havePrevious && N >= 1;
    const std::size_t M = shifted ? N + 1 : N;
    ws.scratch.resize(5 * n);
    double* previousTwo = ws.scratch.data();
    double* lastThree = previousTwo + 2 * n;
    if (shifted) std::copy(ws.previousLast.begin(), ws.previousLast.end(), previousTwo);
    const auto asRead = [&](std::size_t k) { return SmoothInputRow(rows, previousTwo, n, shifted, k); };
    if (M >= 2) {
        ws.previousLast.resize(2 * n);
        std::copy(asRead(M - 2), asRead(M - 2) + n, ws.previousLast.begin());
        std::copy(asRead(M - 1), asRead(M - 1) + n, ws.previousLast.begin() + static_cast<std::ptrdiff_t>(n));
        ws.havePrevious = true;
    }
    // The ringing test of the last row looks at the last three rows as read.
    if (M >= 3)
        for (std::size_t k = 0; k < 3; ++k) std::copy(asRead(M - 3 + k), asRead(M - 3 + k) + n, lastThree + k * n);
    // Which middle rows stay as they are, asked in time order (the breakpoint
    // query forgets the breakpoints before each time it is asked about).
    const auto& hooks = g_plotWindowHooks<T>;
    ws.keepRows.assign(M, 0);
    for (std::size_t i = 1; i + 1 < M; ++i) {
        const double* before = asRead(i - 1);
        const double* current = asRead(i);
        bool keepRow = hooks.isNearBreakpoint && hooks.isNearBreakpoint(plot.circuit, current[0] + plot.offset);
        if constexpr (!T::kExtended) {
            keepRow = keepRow || before[0] > current[0];
        }
        ws.keepRows[i] = keepRow ? 1 : 0;
    }
    return M;
}

// The arithmetic of the smoothing, from what PrepareSmoothing kept: it reads
// nothing else of the plot or the circuit.
void ApplySmoothing(const PlotWindowState& ws, double* rows, std::size_t n, std::size_t M, bool shifted) {
    const double* previousTwo = ws.scratch.data();
    const double* lastThree = previousTwo + 2 * n;
    const auto asRead = [&](std::size_t k) { return SmoothInputRow(rows, previousTwo, n, shifted, k); };
    const std::uint8_t* smooth = ws.smooth.data();
    if (shifted) {
        // Output row k is the input row that holds row k + 1 as read: walking
        // down from the end, every row is read before it is overwritten, and
        // nothing needs moving first but the last row.
        std::copy(asRead(M - 1), asRead(M - 1) + n, rows + (M - 1) * n);
        for (std::size_t i = M - 2; i >= 1; --i)
            SmoothRow(rows + i * n, asRead(i - 1), asRead(i), asRead(i + 1), smooth, n, ws.keepRows[i] != 0);
    } else {
        // In place from the front: the row before is kept as read in a copy.
        std::vector<double> copies(2 * n);
        double* previous = copies.data();
        double* next = previous + n;
        if (M >= 1) std::copy(rows, rows + n, previous);
        for (std::size_t i = 1; i + 1 < M; ++i) {
            double* here = rows + i * n;
            std::copy(here, here + n, next);
            SmoothRow(here, previous, here, rows + (i + 1) * n, smooth, n, ws.keepRows[i] != 0);
            std::swap(previous, next);
        }
    }
    if (M >= 4 && n >= 2) {
        // Ringing that reaches the last row: + - + or - + - about the mean.
        const double* r1 = lastThree;
        const double* r2 = lastThree + n;
        const double* r3 = lastThree + 2 * n;
        double* last = rows + (M - 1) * n;
        if (r3[0] != r2[0]) {
            for (std::size_t j = 1; j < n; ++j) {
                if (!smooth[j]) continue;
                const double m = (r1[j] + r2[j] + r3[j]) / 3;
                const double d1 = r1[j] - m, d2 = r2[j] - m, d3 = r3[j] - m;
                if ((d1 > 0 && d2 < 0 && d3 > 0) || (d1 < 0 && d2 > 0 && d3 < 0)) last[j] = (r3[j] + r2[j]) / 2;
            }
        }
    }
}

// Writes all `size` bytes at `position` of the descriptor; false when the file takes fewer.
bool WriteAllAt(int fd, const unsigned char* bytes, std::size_t size, std::int64_t position, std::size_t& left) {
    left = size;
    while (left > 0) {
        const ssize_t wrote = pwrite(fd, bytes, left, static_cast<off_t>(position));
        if (wrote <= 0) return false;
        bytes += wrote;
        left -= static_cast<std::size_t>(wrote);
        position += wrote;
    }
    return true;
}

bool SecondProcessor(PlotWindowState& ws) {
    if (ws.backgroundAllowed < 0) ws.backgroundAllowed = UsableProcessorCount() >= 2 ? 1 : 0;
    return ws.backgroundAllowed != 0;
}

// Faults in the pages of `bytes` bytes at `at` as written, so that the point
// writer filling a new window buffer does not stop at every page it reaches
// first; the pages' contents are left as they are.
void PrefaultPages(const void* at, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(at) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(kPage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

// The same on a thread of its own (the window's writer, idle now), when there
// is a second processor to run it.
void PrefaultPagesAside(PlotWindowState& ws, const void* at, std::size_t bytes) {
    if (ws.writer.joinable() || !SecondProcessor(ws)) return;
    try {
        ws.writer = std::thread([at, bytes] { PrefaultPages(at, bytes); });
    } catch (const std::system_error&) {
    }
}

template <class T> bool BackgroundWritesAllowed(PlotWindowState& ws, const RunDesc<T>& p) {
    if (!SecondProcessor(ws)) return false;
    // Two windows are held at once: both must fit where one was allowed.
    std::uint64_t limit = GetPhysicalMemoryQuarter();
    if (limit == 0) limit = std::uint64_t{128} << 20;
    return 2 * static_cast<std::uint64_t>(p.pointSize) * static_cast<std::uint64_t>(std::max<std::int64_t>(p.windowSize, 1)) <= limit;
}

template <class T, class V>
bool StartBackgroundJob(SolverGlobals<T>& g, RunDesc<T>& p, PlotWindowState& ws, std::size_t N, bool smoothing,
                        int fd);

// A flush of held rows that keeps every row (no compression) while no front end
// follows the run: the counts, the file position and the next window's
// bookkeeping are set here as the synchronous flush sets them, and the
// smoothing and the writes of the rows and the count field go to a thread of
// their own, writing through a descriptor of their own at fixed positions, so
// that the next points are computed meanwhile into the other window. The next
// flush, the end of the plot and any other write of the file wait for it
// first. False (nothing done) when the file gives no descriptor.
template <class T, class V>
bool StartBackgroundFlush(SolverGlobals<T>& g, RunDesc<T>& p, PlotWindowState& ws, std::size_t N, bool smoothing) {
    RawFlush(p.file, p.unflushedBytes);
    const int fd = dup(fileno(p.file));
    if (fd < 0) return false;
    try {
        return StartBackgroundJob<T, V>(g, p, ws, N, smoothing, fd);
    } catch (...) {
        close(fd);
        throw;
    }
}

template <class T, class V>
bool StartBackgroundJob(SolverGlobals<T>& g, RunDesc<T>& p, PlotWindowState& ws, std::size_t N, bool smoothing,
                        int fd) {
    const std::size_t R = static_cast<std::size_t>(p.pointSize);
    const std::size_t n = static_cast<std::size_t>(ListedVariableCount(p));
    bool shifted = false;
    std::size_t M = N;
    if (smoothing) M = PrepareSmoothing(p, ws, ws.rows.data(), n, N, shifted);
    // Every row considered is kept; with smoothing the last waits for the next window.
    const std::size_t K = smoothing ? M - 1 : M;
    const std::int64_t dataAt = p.windowStart + static_cast<std::int64_t>(R);
    const std::int64_t end = p.windowStart + static_cast<std::int64_t>(K * R);
    p.windowStart = end - static_cast<std::int64_t>(R);
    p.pointCount = p.committedPoints + static_cast<std::int64_t>(K);
    p.committedPoints = p.pointCount - 1;
    RawTextUnits(RawCountField(p.pointCount, p.offset), ws.countField);
    const std::int64_t countAt = p.countFieldPosition;
    RawSeek(p.file, end, p.unflushedBytes);

    // The next window's rows go into the other buffer; its anchor, row 0, is
    // filled by the thread.
    std::swap(ws.rows, ws.spareRows);
    const std::size_t window = static_cast<std::size_t>(std::max<std::int64_t>(p.windowSize, 1));
    const bool fresh = ws.rows.capacity() < (window + 5) * n;
    if (fresh) {
        ws.rows.reserve((window + 5) * n);
        AdviseLargePages(ws.rows.data(), ws.rows.capacity() * sizeof(double));
    }
    const std::size_t freshBytes = fresh ? ws.rows.capacity() * sizeof(double) : 0;
    if (ws.rows.size() < n) ws.rows.resize(n);
    double* rows = ws.spareRows.data();
    double* anchor = ws.rows.data();
    HoldAnchor(ws, p);
    p.continued = false;
    std::atomic<std::uint8_t>* busy = &g.rawWriterBusy;
    PlotWindowState* state = &ws;
    const auto job = [state, rows, anchor, n, M, K, R, shifted, smoothing, fd, dataAt, countAt, busy, freshBytes]() {
        PlotWindowState& ws = *state;
        const std::vector<unsigned char>& countField = ws.countField;
        if (freshBytes != 0) PrefaultPages(anchor, freshBytes);
        try {
            if (smoothing) {
                ApplySmoothing(ws, rows, n, M, shifted);
                RoundToStorage<V>(rows, M, n);
            }
            // The last row written is the next window's anchor, as the file holds it.
            std::copy(rows + (K - 1) * n, rows + K * n, anchor);
            auto* base = reinterpret_cast<unsigned char*>(rows);
            for (std::size_t r = 1; r < K; ++r) EncodeRow<V>(base + r * n * 8, n, base + r * R);
            std::size_t left = 0;
            if (!WriteAllAt(fd, base + R, (K - 1) * R, dataAt, left)) {
                ws.writeFailed = true;
                ws.failedBytes = static_cast<std::int64_t>((K - 1) * R);
            } else if (!WriteAllAt(fd, countField.data(), countField.size(), countAt, left)) {
                ws.writeFailed = true;
                ws.failedBytes = static_cast<std::int64_t>(left);
            }
        } catch (...) { // no room for the smoothing's copies: the rows are not written
            ws.writeFailed = true;
            ws.failedBytes = static_cast<std::int64_t>((K - 1) * R);
        }
        if (close(fd) != 0 && !ws.writeFailed) {
            ws.writeFailed = true;
            ws.failedBytes = 0;
        }
        busy->store(0);
    };
    try {
        ws.writer = std::thread(job);
    } catch (const std::system_error&) {
        job(); // no thread to be had: the same work, here
    }
    return true;
}

template <class T, class V> void FlushRows(SolverGlobals<T>& g, RunDesc<T>& p, bool finalFlush) {
    PlotWindowState& ws = WindowOf(g);
    const std::size_t R = static_cast<std::size_t>(p.pointSize);
    const std::size_t n = static_cast<std::size_t>(ListedVariableCount(p));
    std::int64_t pending = p.pointCount - p.committedPoints;
    const bool heldRow = p.smoothedOutput && ws.havePrevious;
    if (p.pointCount <= 0 || (pending < 2 && !(finalFlush && heldRow && pending == 1))) return;
    BeginRewrite(g);

    // The rows written since the last flush, when the point writer kept them.
    const bool held = ws.heldPlot == &p && ws.heldStart == p.windowStart && pending >= 0 &&
                      ws.heldRows == static_cast<std::size_t>(pending) && !p.continued && ws.rows.size() >= ws.heldRows * n;
    // Rows past the anchor that are in memory only: this flush writes them.
    const bool unwritten = held && ws.heldUnwritten;
    if (!held) WriteUnwrittenRows(ws);
    ws.heldRows = 0;
    ws.heldUnwritten = false;
    // A later .step pass does not thin its first row against the previous pass's last.
    bool skippedAnchor = false;
    if (p.continued && !(p.flags & kPlotSteppedSingle) && pending >= 2) {
        p.windowStart += static_cast<std::int64_t>(R);
        p.committedPoints += 1;
        pending -= 1;
        skippedAnchor = true;
    }
    if (pending <= 0) RaiseInternalError(106);

    if (pending == 2 && !p.continued && !heldRow) {
        // Anchor plus one row: accepted as it is.
        ws.bytes.resize(R);
        if (held) {
            EncodeRow<V>(reinterpret_cast<const unsigned char*>(ws.rows.data() + n), n, ws.bytes.data());
            // The row is the next window's anchor.
            std::copy(ws.rows.begin() + static_cast<std::ptrdiff_t>(n), ws.rows.begin() + static_cast<std::ptrdiff_t>(2 * n),
                      ws.rows.begin());
        } else {
            ReadBack(p, p.windowStart + static_cast<std::int64_t>(R), ws.bytes.data(), R);
        }
        if (unwritten) {
            RawSeek(p.file, p.windowStart + static_cast<std::int64_t>(R), p.unflushedBytes);
            WriteChecked(ws.bytes.data(), R, 1, p.file);
            p.unflushedBytes += static_cast<std::int64_t>(R);
        }
        p.windowStart += static_cast<std::int64_t>(R);
        p.committedPoints += 1;
        const std::int64_t end = p.windowStart + static_cast<std::int64_t>(R);
        RewriteCountField(p, end);
        RawFlush(p.file, p.unflushedBytes);
        EndRewrite(g);
        if (g.marchState == 2)
            SendMarchUpdate(g, static_cast<std::uint64_t>(p.committedPoints), 1, ws.bytes.data(), false);
        else if (g.marchState == 1)
            MarchInitialise(g, p);
        if (held) HoldAnchor(ws, p);
        p.continued = false;
        return;
    }

    const std::size_t read = static_cast<std::size_t>(pending);
    ws.rows.resize((read + 3) * n);
    ws.bytes.resize(R);
    unsigned char* base = reinterpret_cast<unsigned char*>(ws.rows.data());
    if (!held) {
        const std::size_t rawOffset = ws.rows.size() * 8 - read * R;
        ReadBack(p, p.windowStart, base + rawOffset, read * R);
        DecodeRowsInPlace<V>(base, rawOffset, read, n, R, ws.bytes.data());
    }

    std::size_t N = read;
    const bool smoothing = p.smoothedOutput && (N >= 2 || heldRow);
    if (unwritten && !finalFlush && p.compressionMode == 0 && g.marchState == 0 && N >= 3 &&
        BackgroundWritesAllowed(ws, p) && StartBackgroundFlush<T, V>(g, p, ws, N, smoothing))
        return;
    if (smoothing) {
        N = SmoothPlotWindow(p, ws.rows.data(), n, N);
        RoundToStorage<V>(ws.rows.data(), N, n);
    }
    const std::size_t considered = smoothing ? N - 1 : N;
    ws.keep.resize(N + 11);
    CompressPlotWindow(p, ws.rows.data(), n, considered, ws.keep.data(), smoothing);

    // The kept rows, packed; they are written as they are packed and streamed
    // from here. The anchor (always kept, never changed) is in the file already.
    const bool lastHeldBack = smoothing && finalFlush;
    const std::size_t K = static_cast<std::size_t>(std::count(ws.keep.begin(), ws.keep.begin() +
                                                              static_cast<std::ptrdiff_t>(considered), std::uint8_t{1})) +
                          (lastHeldBack ? 1 : 0);
    RawSeek(p.file, p.windowStart + static_cast<std::int64_t>(R), p.unflushedBytes);
    WindowRowStretches out(p.file, base + R, K >= 2 ? (K - 1) * R : 0);
    std::size_t packed = 0;
    for (std::size_t r = 0; r < considered; ++r) {
        if (!ws.keep[r]) continue;
        EncodeRow<V>(base + r * n * 8, n, base + packed++ * R);
        out.PackedUpTo(base + packed * R);
    }
    if (lastHeldBack) {
        EncodeRow<V>(base + (N - 1) * n * 8, n, base + packed++ * R);
        ws.havePrevious = false;
    }
    out.Finish(base + packed * R);
    p.unflushedBytes += static_cast<std::int64_t>(K >= 2 ? (K - 1) * R : 0);
    const std::int64_t anchorIndex = p.committedPoints;
    const std::int64_t end = p.windowStart + static_cast<std::int64_t>(K * R);
    p.windowStart = end - static_cast<std::int64_t>(R);
    p.pointCount = anchorIndex + static_cast<std::int64_t>(K);
    p.committedPoints = p.pointCount - 1;
    RewriteCountField(p, end);
    RawFlush(p.file, p.unflushedBytes);
    EndRewrite(g);

    if (g.marchState == 2) {
        // The front end holds every row up to the anchor, except an anchor skipped
        // at the start of a .step pass, which it has not seen yet.
        if (skippedAnchor && K >= 1)
            SendMarchUpdate(g, static_cast<std::uint64_t>(anchorIndex), K, base, true);
        else if (K >= 2)
            SendMarchUpdate(g, static_cast<std::uint64_t>(anchorIndex + 1), K - 1, base + R, true);
    } else if (g.marchState == 1 && p.pointCount >= 2) {
        MarchInitialise(g, p);
    }
    if (K >= 1) {
        // The last row written is the next window's anchor, decoded as the file holds it.
        std::memmove(base, base + (K - 1) * R, R);
        DecodeRowsInPlace<V>(base, 0, 1, n, R, ws.bytes.data());
        HoldAnchor(ws, p);
    }
    p.continued = false;
}

// Whether |c·d·d + s·d - e| exceeds relTol·|v| + tol for any value j in [first, end)
// of one row, two values at a time.
inline bool AnyResidualAbove(const double* c, const double* s, const double* start, const double* row,
                             const double* tol, double d, double relTol, std::size_t first, std::size_t end) {
    std::size_t j = first;
#if defined(__SSE2__)
    const __m128d vd = _mm_set1_pd(d);
    const __m128d vrel = _mm_set1_pd(relTol);
    const __m128d sign = _mm_set1_pd(-0.0);
    for (; j + 2 <= end; j += 2) {
        const __m128d v = _mm_loadu_pd(row + j);
        const __m128d e = _mm_sub_pd(v, _mm_loadu_pd(start + j));
        const __m128d fit = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(c + j), vd), vd),
                                       _mm_mul_pd(_mm_loadu_pd(s + j), vd));
        const __m128d residual = _mm_andnot_pd(sign, _mm_sub_pd(fit, e));
        const __m128d bound = _mm_add_pd(_mm_mul_pd(vrel, _mm_andnot_pd(sign, v)), _mm_loadu_pd(tol + j));
        if (_mm_movemask_pd(_mm_cmpgt_pd(residual, bound)) != 0) return true;
    }
#endif
    for (; j < end; ++j) {
        const double e = row[j] - start[j];
        const double v = row[j];
        if (std::fabs(c[j] * d * d + s[j] * d - e) > relTol * std::fabs(v) + tol[j]) return true;
    }
    return false;
}

template <class T>
bool FitSegment(const RunDesc<T>& p, PlotWindowState& ws, double* rows, std::size_t n, std::size_t a, std::size_t y,
                bool apply) {
    const double* tol = ws.tolerance.data();
    const double printStep = p.circuit->CKTprintStep;
    const double relTol = p.circuit->CKTplotReltol;
    if (y < a + 5) return false;
    const double t0 = rows[a * n];
    const double span = rows[y * n] - t0;
    if (span > printStep) return false;
    const double tm = (t0 + rows[y * n]) / 2;
    ParabolicSums& f = ws.parabolic;
    f.Cover(rows, n, a, y);
    const double* start = rows + a * n;
    // The values go in blocks, each fitted and checked before the next, so that a
    // segment that does not fit is given up after few values.
    constexpr std::size_t kBlock = 64;
    for (std::size_t first = 1; first < n; first += kBlock) {
        const std::size_t end = std::min(n, first + kBlock);
        // Least squares over a·d² + b·d through both ends, b = D/span - a·span.
        for (std::size_t j = first; j < end; ++j) {
            const double D = rows[y * n + j] - start[j];
            const double c = (f.u2[j] - span * f.u1[j] - D * (f.s3 / span - f.s2)) /
                             (f.s4 - 2 * span * f.s3 + span * span * f.s2);
            if (!std::isfinite(c)) return false;
            f.curvature[j] = c;
            f.slope[j] = D / span - c * span;
        }
        for (std::size_t x = a + 1; x < y; ++x)
            if (AnyResidualAbove(f.curvature.data(), f.slope.data(), start, rows + x * n, tol, f.dt[x - a - 1],
                                 relTol, first, end))
                return false;
    }
    if (apply) {
        const double dm = tm - t0;
        for (std::size_t j = 1; j < n; ++j)
            rows[(a + 1) * n + j] = start[j] + f.curvature[j] * dm * dm + f.slope[j] * dm;
        // A negative time marks the middle control point of a parabolic segment.
        rows[(a + 1) * n] = -tm;
        f.Forget();
    }
    return true;
}

template <class T> bool ChordHolds(const RunDesc<T>& p, const double* tol, const double* rows, std::size_t n,
                                   std::size_t a, std::size_t y) {
    const double relTol = p.circuit->CKTplotReltol;
    const double tA = rows[a * n];
    const double span = rows[y * n] - tA;
    for (std::size_t j = 1; j < n; ++j) {
        const double vA = rows[a * n + j];
        const double rise = rows[y * n + j] - vA;
        for (std::size_t x = a + 1; x < y; ++x) {
            const double v = rows[x * n + j];
            // Equal times give no chord value; the comparison is then false.
            const double chord = vA + rise * (rows[x * n] - tA) / span;
            if (std::fabs(v - chord) > relTol * std::fabs(v) + tol[j]) return false;
        }
    }
    return true;
}

} // namespace

template <class T> const PlotWindowHooks<T>& PlotWindowHookTable() { return g_plotWindowHooks<T>; }
template <class T> void InstallPlotWindowHooks(const PlotWindowHooks<T>& hooks) { g_plotWindowHooks<T> = hooks; }

void WriteChecked(const void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
    if (size == 0 || count == 0) return;
    if (std::fwrite(buffer, size, count, file) != count)
        RaiseRawWriteFailure(static_cast<std::int64_t>(size * count));
}

std::intptr_t MarchInitAndWait(InterfaceVars& vars, std::FILE* file) {
    if (file) std::fflush(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::intptr_t loaded = vars.callBacks->MarchInit();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return loaded;
}

void BeginWaveformRead(InterfaceVars& vars) {
    for (;;) {
        while (vars.rawWriterBusy.load() != 0) std::this_thread::sleep_for(kWriterPoll);
        vars.readersCount.fetch_add(1);
        // Both sides store before they look at the other's flag, so a flush that
        // set busy meanwhile either sees this reader or is seen here.
        if (vars.rawWriterBusy.load() == 0) return;
        vars.readersCount.fetch_sub(1);
    }
}

void EndWaveformRead(InterfaceVars& vars) { vars.readersCount.fetch_sub(1); }

template <class T>
double* PlotWindowHeldRow(SolverGlobals<T>& g, RunDesc<T>& plot, std::size_t valueCount, std::size_t rowBytes,
                          bool& flushWrites) {
    flushWrites = false;
    const std::size_t n = static_cast<std::size_t>(ListedVariableCount(plot));
    const std::int64_t index = plot.pointCount - 1 - plot.committedPoints; // 0: the anchor itself
    const bool fits = WindowedPlot(plot) && !plot.continued && valueCount == n &&
                      rowBytes == static_cast<std::size_t>(plot.pointSize) && n != 0;
    // Only a row held after the window's anchor leaves the file alone: any
    // other waits for a flush still writing.
    if (g.plotWindow) {
        PlotWindowState& state = WindowOf(g);
        if (!(fits && index >= 1 && state.heldPlot == &plot && state.heldStart == plot.windowStart &&
              state.heldRows == static_cast<std::size_t>(index)))
            state.JoinWriter(true);
    }
    if (!fits || index < 0) return nullptr;
    PlotWindowState& ws = WindowOf(g);
    const std::size_t r = static_cast<std::size_t>(index);
    if (r == 0) {
        WriteUnwrittenRows(ws);
        HoldAnchor(ws, plot);
        // The whole window at once (a flush would need it too): later points allocate nothing.
        const std::size_t window = static_cast<std::size_t>(std::max<std::int64_t>(plot.windowSize, 1));
        if (ws.rows.capacity() < (window + 5) * n) {
            ws.rows.reserve((window + 5) * n);
            AdviseLargePages(ws.rows.data(), ws.rows.capacity() * sizeof(double));
            // A transient fills the window; a plot of one point (the operating
            // point) would only wait for the pages at its end.
            if (plot.isTransient) PrefaultPagesAside(ws, ws.rows.data(), ws.rows.capacity() * sizeof(double));
        }
    } else if (ws.heldPlot != &plot || ws.heldStart != plot.windowStart || ws.heldRows != r) {
        WriteUnwrittenRows(ws);
        ws.heldRows = 0;
        return nullptr;
    } else {
        // Rows after the anchor wait for the flush, which writes each kept row once.
        ws.heldRows = r + 1;
        ws.heldUnwritten = true;
        ws.heldFile = plot.file;
        ws.heldValues = n;
        ws.heldRowBytes = rowBytes;
        ws.heldDoubles = (plot.flags & kPlotDouble) != 0;
        flushWrites = true;
    }
    // Room for the flush's three extra rows too, so that it need not move the rows.
    if (ws.rows.size() < (r + 4) * n) ws.rows.resize((r + 4) * n);
    return ws.rows.data() + r * n;
}

template <class T>
std::size_t SmoothPlotWindow(RunDesc<T>& plot, double* rows, std::size_t n, std::size_t N) {
    PlotWindowState& ws = WindowOf(OwnerOf(plot.circuit));
    bool shifted = false;
    const std::size_t M = PrepareSmoothing(plot, ws, rows, n, N, shifted);
    ApplySmoothing(ws, rows, n, M, shifted);
    return M;
}

template <class T>
bool FitParabolicSegment(const RunDesc<T>& plot, double* rows, std::size_t n, std::size_t a, std::size_t y,
                         bool apply) {
    PlotWindowState& ws = WindowOf(OwnerOf(plot.circuit));
    ValueMarks(plot, n, ws);
    ws.parabolic.Forget();
    return FitSegment(plot, ws, rows, n, a, y, apply);
}

template <class T>
void CompressPlotWindow(const RunDesc<T>& plot, double* rows, std::size_t n, std::size_t E, std::uint8_t* keep,
                        bool holdBack) {
    std::fill(keep, keep + E, std::uint8_t{1});
    if (plot.compressionMode == 0 || E < 3) return;
    PlotWindowState& ws = WindowOf(OwnerOf(plot.circuit));
    ValueMarks(plot, n, ws);
    ws.parabolic.Forget();
    const double* tol = ws.tolerance.data();
    const double printStep = plot.circuit->CKTprintStep;
    const std::size_t limit = holdBack ? E - 1 : E;
    std::size_t A = 0;
    std::size_t Y = 1;
    while (Y < E) {
        while (Y < E) {
            if (Y >= A + 2 && rows[Y * n] - rows[A * n] > printStep) break;
            if (Y >= A + 2 && !ChordHolds(plot, tol, rows, n, A, Y)) break;
            keep[Y - 1] = 0;
            ++Y;
        }
        if (plot.compressionMode == 2) {
            const std::size_t breakRow = Y;
            std::size_t last = 0;
            while (Y < limit && FitSegment(plot, ws, rows, n, A, Y, false)) {
                keep[Y - 1] = 0;
                last = Y++;
            }
            if (last != 0) {
                FitSegment(plot, ws, rows, n, A, last, true);
                keep[A + 1] = 1;
            } else {
                Y = breakRow;
            }
        }
        keep[A] = 1;
        if (Y < E) keep[Y] = 1;
        A = Y - 1;
    }
}

template <class T> void PlotWindowFlush(SolverGlobals<T>& g, RunDesc<T>* plot, bool finalFlush) {
    if (!plot || !WindowedPlot(*plot)) {
        if (g.plotWindow) WindowOf(g).Release();
        g.rawWriterBusy.store(0);
        return;
    }
    try {
        if (g.plotWindow) WindowOf(g).JoinWriter(true);
        if (plot->flags & kPlotDouble)
            FlushRows<T, double>(g, *plot, finalFlush);
        else
            FlushRows<T, float>(g, *plot, finalFlush);
    } catch (...) {
        EndRewrite(g);
        throw;
    }
}

template <class T> void PlotWindowFlush(SolverGlobals<T>& g) { PlotWindowFlush<T>(g, nullptr, false); }

template <class T> void RequestClearWaveformPast(SolverGlobals<T>& g, bool stepLoadNotice) {
    PlotWindowState& ws = WindowOf(g);
    ws.clearRequested = true;
    ws.clearNotice = stepLoadNotice;
}

template <class T> bool TakeClearWaveformPastRequest(SolverGlobals<T>& g, bool& stepLoadNotice) {
    if (!g.plotWindow) return false;
    PlotWindowState& ws = WindowOf(g);
    const bool requested = ws.clearRequested;
    stepLoadNotice = ws.clearNotice;
    ws.clearRequested = false;
    ws.clearNotice = false;
    return requested;
}

template <class T> void CountWrittenPoints(RunDesc<T>& plot) {
    RawFlush(plot.file, plot.unflushedBytes);
    RewriteCountField(plot, RawTell(plot.file));
}

template <class T> double LastClearedLength(const SolverGlobals<T>& g) {
    return g.plotWindow ? static_cast<const PlotWindowState*>(g.plotWindow.get())->clearedLength : 0.0;
}

template <class T>
void ClearWaveformPast(RunDesc<T>* plot, const std::vector<double>& point, double sweep, bool stepLoadNotice) {
    SolverGlobals<T>& g = OwnerOf(plot->circuit);
    PlotWindowState& ws = WindowOf(g);
    const double length = sweep - plot->offset;
    const double previous = ws.clearedLength;
    ws.clearedLength = length;

    if (plot->flags & kPlotDouble)
        WritePointDoubles(plot, point, sweep);
    else
        WritePointFloats(plot, point, sweep);
    PlotWindowFlush(g, plot);

    if (g.marchState != 0) {
        g.callBacks->WindowShifted(length < 0.75 * previous ? 1u : 0u, 0u);
        if (stepLoadNotice)
            g.callBacks->TimedNotice(L"Waveform Past cleared to conserve memory\nSimulation time reset", 2000);
        g.marchState = 1;
    }

    // Only the point in hand stays; the point writer writes it again as the
    // first point of the data. A later .step pass keeps the earlier passes' rows
    // and the file's one offset.
    const bool laterPass = plot->stepStartCount > 0;
    plot->pointCount = plot->stepStartCount + 1;
    if (laterPass) {
        const std::int64_t stepStart = plot->dataStart + plot->stepStartCount * plot->pointSize;
        RewriteCountField(*plot, stepStart);
        plot->windowStart = stepStart;
        plot->committedPoints = plot->stepStartCount;
    } else {
        RewriteCountField(*plot, plot->variablesPosition);
        plot->dataStart = 0; // the variable list goes there again, before the point
        if (plot->isTransient) plot->offset = sweep;
    }
    PlotWindowFlush(g);
}

#define TARVEX_PLOT_WINDOW(T)                                                                                \
    template const PlotWindowHooks<T>& PlotWindowHookTable();                                                \
    template void InstallPlotWindowHooks(const PlotWindowHooks<T>&);                                         \
    template void PlotWindowFlush(SolverGlobals<T>&, RunDesc<T>*, bool);                                     \
    template double* PlotWindowHeldRow(SolverGlobals<T>&, RunDesc<T>&, std::size_t, std::size_t, bool&);      \
    template void PlotWindowFlush(SolverGlobals<T>&);                                                        \
    template std::size_t SmoothPlotWindow(RunDesc<T>&, double*, std::size_t, std::size_t);                   \
    template bool FitParabolicSegment(const RunDesc<T>&, double*, std::size_t, std::size_t, std::size_t, bool); \
    template void CompressPlotWindow(const RunDesc<T>&, double*, std::size_t, std::size_t, std::uint8_t*, bool); \
    template void RequestClearWaveformPast(SolverGlobals<T>&, bool);                                         \
    template bool TakeClearWaveformPastRequest(SolverGlobals<T>&, bool&);                                    \
    template double LastClearedLength(const SolverGlobals<T>&);                                              \
    template void CountWrittenPoints(RunDesc<T>&);                                                           \
    template void ClearWaveformPast(RunDesc<T>*, const std::vector<double>&, double, bool);
TARVEX_PLOT_WINDOW(solver_traits::Binary64T)
TARVEX_PLOT_WINDOW(solver_traits::Binary80T)

} // namespace tarvex
