// The matrix load of one Newton iteration. The serial loads and the node services
// stamp on the calling thread; the parallel load runs every gathered device type
// on the pass's workers, each taking one block of its pairs (bounds moved between
// windows of passes so that the workers end together), and the stamps a worker
// could not write without colliding are added from its list after the join, in
// worker order, so that the sums do not depend on how the threads interleaved.
// The resistors at the head of the serial list add what they added at the last
// load until something changes: the clear writes their sums in place of zeros.
#include "engine/devices/registry/circuit_load.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/solver_state.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/device_work_lists.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

// A value forced onto a node is held by a diagonal of 1, or of 1e10 when a branch
// current couples into the node's row and the held value must outweigh it.
constexpr double kForcedDiagonal = 1e10;

template <class T> RegistryState<T>& PassState(SolverWorker<T>& worker) {
    return static_cast<RegistryState<T>&>(*worker.globals);
}

using SplitClock = std::chrono::steady_clock;

std::int64_t NanosBetween(SplitClock::time_point from, SplitClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

template <class T> void LoadShare(SolverWorker<T>& worker) {
    CKTcircuit<T>* circuit = worker.circuit;
    const RegistryState<T>& g = PassState(worker);
    const std::vector<DeviceGather<T>>& groups = g.parallelLoadGathers;
    const bool marked = worker.groupEnds.size() == groups.size();
    // A load on several threads takes its blocks from the split and times them.
    const LoadSplit& split = g.loadSplits[g.loadSplitKind];
    std::vector<std::int64_t>& nanos = worker.splitNanos[g.loadSplitKind];
    const bool weighed = split.threads > 1 && !split.held && split.threads == worker.stride && marked &&
                         nanos.size() == groups.size() + 1 &&
                         split.bounds.size() == groups.size() * (split.threads + 1);
    struct Unbind {
        SolverWorker<T>& w;
        ~Unbind() { w.pairBounds = nullptr; }
    } unbind{worker};
    SplitClock::time_point last = weighed ? SplitClock::now() : SplitClock::time_point{};
    for (std::size_t k = 0; k < groups.size(); ++k) {
        if (weighed) {
            worker.pairBounds = &split.bounds[k * (split.threads + 1)];
            worker.pairBoundsTotal = groups[k].pairs.size();
        }
        if (groups[k].load) groups[k].load(&groups[k].pairs, circuit, &worker);
        if (marked) worker.groupEnds[k] = worker.deferredCount.load(std::memory_order_relaxed);
        if (weighed) {
            const SplitClock::time_point now = SplitClock::now();
            nanos[k] += NanosBetween(last, now);
            last = now;
        }
    }
    if (weighed) nanos[groups.size()] += NanosBetween(g.loadPassStart, last);
}

template <class T> void TruncationShare(SolverWorker<T>& worker) {
    const auto& table = DeviceDescriptorTable<T>();
    CKTcircuit<T>* circuit = worker.circuit;
    for (const DeviceGather<T>& group : PassState(worker).allDeviceGathers) {
        const DeviceDescriptor<T>* descriptor = table[static_cast<std::size_t>(group.type)];
        auto* slot = descriptor->truncationError;
        if (!slot) continue;
        const auto [first, last] = WorkerPairRange(worker, group.pairs.size());
        if (auto* block = descriptor->truncationBlock) {
            if (last > first) block(group.pairs.data() + first, last - first, circuit, &worker);
            continue;
        }
        for (std::size_t i = first; i < last; ++i)
            slot(group.pairs[i].model, group.pairs[i].instance, circuit, &worker);
    }
}

template <class T> void ConvergenceShare(SolverWorker<T>& worker) {
    const auto& table = DeviceDescriptorTable<T>();
    CKTcircuit<T>* circuit = worker.circuit;
    for (const DeviceGather<T>& group : PassState(worker).allDeviceGathers) {
        auto* slot = table[static_cast<std::size_t>(group.type)]->convergenceTest;
        if (slot) slot(&group.pairs, circuit, &worker);
    }
}

// The serial loads of pairs [first, last).
template <class T> void SerialLoads(RegistryState<T>& g, CKTcircuit<T>* circuit, std::size_t first, std::size_t last) {
    const auto& table = DeviceDescriptorTable<T>();
    const std::vector<DevicePair>& pairs = g.serialLoadPairs;
    // The pairs of one model follow each other: its type is looked up once.
    const GENmodel* model = nullptr;
    const DeviceDescriptor<T>* descriptor = nullptr;
    for (std::size_t i = first; i < last; ++i) {
        const DevicePair& pair = pairs[i];
        if (pair.model != model) {
            model = pair.model;
            descriptor = table[static_cast<std::size_t>(model->TypeIndex())];
        }
        if (descriptor->serialLoad) descriptor->serialLoad(pair.model, pair.instance, circuit);
    }
}

// Where the serial loads of a matrix load start, and whether the values of the
// constant loads are to be kept after them (at epoch `keepAt`; 0: not kept).
struct SerialStart {
    std::size_t first = 0;
    std::uint64_t keepAt = 0;
};

// Clears the matrix for a load. A real load whose serial list starts with
// constant loads clears to the values they left at an earlier load while
// nothing has changed since, and its serial loads start after them; otherwise
// it clears to zeros and keeps their values this time.
template <class T> SerialStart ClearForLoad(RegistryState<T>& g, MatrixFrame<T>* matrix) {
    const std::size_t constant = g.constantLoadPairs;
    // A pre-load evaluation may stamp (the mutual inductors do): what the
    // resistors leave could then not be told from what it adds before them.
    if (constant == 0 || !g.preLoadEvaluations.empty() || matrix->Complex || matrix->PreviousMatrixWasComplex) {
        spPartitionElements(g, matrix);
        return {};
    }
    // Sorting the elements changes the epoch: it is read after.
    if (matrix->SortedElementCount == 0) spSortElements(*matrix);
    const std::uint64_t epoch = ConstantLoadEpoch();
    const bool kept = g.constantEpoch == epoch && g.constantFrame == matrix &&
                      g.constantValues.size() == static_cast<std::size_t>(matrix->SortedElementCount);
    spPartitionElementsOnto(g, matrix, kept ? g.constantValues.data() : nullptr);
    return kept ? SerialStart{constant, 0} : SerialStart{0, epoch};
}

// The serial loads from `start`. Nothing between the clear and them writes the
// matrix where values are kept (the probes only read it, and no pre-load
// evaluation runs), so they are those of the clear and the constant loads alone.
template <class T>
void LoadSerial(RegistryState<T>& g, CKTcircuit<T>* circuit, MatrixFrame<T>* matrix, SerialStart start) {
    std::size_t first = start.first;
    if (start.keepAt != 0) {
        const std::size_t constant = g.constantLoadPairs;
        SerialLoads(g, circuit, 0, constant);
        const auto count = static_cast<std::size_t>(matrix->SortedElementCount);
        g.constantValues.resize(count);
        MatrixElement<T>* const* sorted = matrix->SortedElements;
        for (std::size_t i = 0; i < count; ++i) g.constantValues[i] = sorted[i]->Real;
        g.constantFrame = matrix;
        g.constantEpoch = start.keepAt;
        first = constant;
    }
    SerialLoads(g, circuit, first, g.serialLoadPairs.size());
}

template <class T> void ApplyStamps(const SolverWorker<T>& worker, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t i = from; i < to; ++i) {
        const DeferredStamp<T>& s = worker.deferred[i];
        *s.a += s.va;
        *s.b += s.vb;
    }
}

// Each worker takes a block of every group's pairs, so adding the lists group by
// group, and within a group worker by worker, adds every element's terms in the
// order of a load on one thread: the sums, and so the results, do not depend on
// the thread count. A list applied during the pass has lost its group marks; the
// lists then follow in worker order.
template <class T> void ApplyDeferredStamps(RegistryState<T>& g) {
    const std::size_t count = std::min<std::size_t>(g.passThreadCount[1], g.workers.size());
    const std::size_t groups = g.parallelLoadGathers.size();
    bool marked = true;
    for (std::size_t w = 0; w < count; ++w)
        marked = marked && g.workers[w]->passFlushes == 0 && g.workers[w]->groupEnds.size() == groups;
    if (marked) {
        for (std::size_t k = 0; k < groups; ++k)
            for (std::size_t w = 0; w < count; ++w) {
                const SolverWorker<T>& worker = *g.workers[w];
                ApplyStamps(worker, k ? worker.groupEnds[k - 1] : 0, worker.groupEnds[k]);
            }
    } else {
        for (std::size_t w = 0; w < count; ++w)
            ApplyStamps(*g.workers[w], 0, g.workers[w]->deferredCount.load(std::memory_order_relaxed));
    }
    for (std::size_t w = 0; w < count; ++w) g.workers[w]->deferredCount.store(0, std::memory_order_relaxed);
}

// Passes of one kind timed before their blocks are weighed again.
constexpr std::uint32_t kSplitWindow = 16;
// Stamp records kept free below a worker's flush mark when its block grows: a
// list applied during the pass would add the stamps out of one thread's order.
constexpr std::int64_t kSplitStampMargin = 128;

template <class T> void ClearSplitTimes(RegistryState<T>& g, std::uint32_t kind) {
    g.loadSplits[kind].passes = 0;
    for (const std::unique_ptr<SolverWorker<T>>& w : g.workers)
        w->splitNanos[kind].assign(g.parallelLoadGathers.size() + 1, 0);
}

// Equal blocks (those of WorkerPairRange) for `count` threads.
template <class T> void EqualLoadSplit(RegistryState<T>& g, std::uint32_t kind, std::uint32_t count) {
    LoadSplit& split = g.loadSplits[kind];
    const std::vector<DeviceGather<T>>& groups = g.parallelLoadGathers;
    split.threads = count;
    split.sizes.resize(groups.size());
    split.bounds.resize(groups.size() * (count + 1));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::size_t total = groups[k].pairs.size();
        split.sizes[k] = static_cast<std::uint32_t>(total);
        for (std::uint32_t i = 0; i <= count; ++i)
            split.bounds[k * (count + 1) + i] = static_cast<std::uint32_t>(total * i / count);
    }
    ClearSplitTimes(g, kind);
}

// Picks the split of this pass's kind, made anew with equal blocks when it is for
// another thread count or other groups.
template <class T> void PrepareLoadSplit(RegistryState<T>& g, std::uint32_t mode, std::uint32_t count) {
    const std::uint32_t kind = (mode & MODEINITPRED) ? 1 : 0;
    g.loadSplitKind = kind;
    LoadSplit& split = g.loadSplits[kind];
    const std::vector<DeviceGather<T>>& groups = g.parallelLoadGathers;
    bool same = split.threads == count && split.sizes.size() == groups.size();
    for (std::size_t k = 0; same && k < groups.size(); ++k) same = split.sizes[k] == groups[k].pairs.size();
    if (!same) {
        EqualLoadSplit(g, kind, count);
        split.held = false;
    }
    if (!split.held) g.loadPassStart = SplitClock::now();
}

// After a window of passes of one kind on `count` threads: of each pair of
// neighbouring workers whose shares ended apart, the later one hands pairs of the
// group it spent most on to the other (blocks stay contiguous), about half the
// number that the difference and its cost per pair there call for, and never so
// many that the other's list would reach its flush mark. After a pass whose list
// was applied during it the blocks are equal again and stay so for these groups.
template <class T> void WeighLoadSplit(RegistryState<T>& g, std::uint32_t count) {
    const std::uint32_t kind = g.loadSplitKind;
    LoadSplit& split = g.loadSplits[kind];
    if (count < 2 || split.threads != count || g.workers.size() < count || split.held) return;
    for (std::uint32_t w = 0; w < count; ++w) {
        if (g.workers[w]->passFlushes != 0) {
            EqualLoadSplit(g, kind, count);
            split.held = true;
            return;
        }
    }
    if (++split.passes < kSplitWindow) return;
    const std::size_t groups = g.parallelLoadGathers.size();
    const std::size_t row = count + 1;
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::vector<std::int64_t>& left = g.workers[i]->splitNanos[kind];
        const std::vector<std::int64_t>& right = g.workers[i + 1]->splitNanos[kind];
        const std::int64_t late = left[groups] - right[groups];
        const bool fromLeft = late > 0;
        const std::uint32_t from = fromLeft ? i : i + 1;
        const SolverWorker<T>& giver = *g.workers[from];
        const SolverWorker<T>& taker = *g.workers[fromLeft ? i + 1 : i];
        const std::vector<std::int64_t>& spent = giver.splitNanos[kind];
        const auto blockOf = [&](std::size_t k) {
            return split.bounds[k * row + from + 1] - split.bounds[k * row + from];
        };
        std::size_t best = groups;
        for (std::size_t k = 0; k < groups; ++k)
            if (blockOf(k) >= 2 && (best == groups || spent[k] > spent[best])) best = k;
        if (best == groups || spent[best] <= 0) continue;
        const std::uint32_t n = blockOf(best);
        const double ideal = double(fromLeft ? late : -late) * n / (2.0 * double(spent[best]));
        if (ideal < 0.75) continue;
        std::int64_t move = std::max<std::int64_t>(1, static_cast<std::int64_t>(ideal / 2));
        move = std::min<std::int64_t>(move, n - 1);
        // The taker's list grows by about the giver's records per pair of that
        // group in the last pass.
        const std::int64_t first = best ? giver.groupEnds[best - 1] : 0;
        const std::int64_t records = (std::int64_t(giver.groupEnds[best]) - first + n - 1) / n;
        const std::int64_t room = std::int64_t(taker.deferredCapacity / 2 + taker.deferredCapacity / 4) -
                                  kSplitStampMargin - std::int64_t(taker.groupEnds.back());
        if (records > 0) move = std::min(move, room / records);
        if (move <= 0) continue;
        std::uint32_t& bound = split.bounds[best * row + i + 1];
        bound = fromLeft ? bound - static_cast<std::uint32_t>(move) : bound + static_cast<std::uint32_t>(move);
    }
    ClearSplitTimes(g, kind);
}

template <class T> void ForceNode(CKTcircuit<T>* circuit, CKTnode<T>& node, RealOf<T> value) {
    using R = RealOf<T>;
    MatrixFrame<T>& matrix = *circuit->matrix;
    const bool branch = CKTnodeCoupling(matrix, circuit->CKTnodes, node);
    const auto n = static_cast<std::int32_t>(node.number);
    if (!node.diag) node.diag = spGetElement(matrix, n, n);
    const R held = value * static_cast<R>(circuit->sourceFactor);
    circuit->rhs[static_cast<std::size_t>(n)] = branch ? held * R(kForcedDiagonal) : held;
    *node.diag = branch ? R(kForcedDiagonal) : R(1);
}

template <class T> void ForceNodeConditions(CKTcircuit<T>* circuit) {
    const std::uint32_t mode = circuit->mode;
    if (!(mode & MODEDC)) return;
    if (mode & (MODEINITJCT | MODEINITFIX)) {
        for (CKTnode<T>& node : circuit->CKTnodes)
            if (node.flags & kNodeNodesetGiven) ForceNode(circuit, node, node.nodeset);
    }
    if ((mode & MODETRANOP) && !(mode & MODEUIC)) {
        for (CKTnode<T>& node : circuit->CKTnodes)
            if (node.flags & kNodeIcGiven) ForceNode(circuit, node, node.ic);
    }
}

} // namespace

template <class T> void DevicePassShare(SolverWorker<T>& worker) {
    switch (worker.globals ? worker.globals->passMode : 0) {
    case 2: LoadShare(worker); break;
    case 3: TruncationShare(worker); break;
    case 4: ConvergenceShare(worker); break;
    default: break;
    }
}

template <class T> void CKTload(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    RegistryState<T>& g = CircuitSolverState(circuit);
    MatrixFrame<T>* matrix = circuit->matrix;
    if (!matrix) RaiseInternalError(0);
    const std::size_t rhsCount = std::min<std::size_t>(circuit->rhs.size(), std::size_t(matrix->Size) + 1);
    std::fill(circuit->rhs.begin(), circuit->rhs.begin() + static_cast<std::ptrdiff_t>(rhsCount), R(0));
    const SerialStart serial = ClearForLoad(g, matrix);

    SolverThreadTiming& timer = g.threadTimings[1];
    timer.BeginPass();
    // Device currents that expressions read hold the last solution's values for the whole pass.
    RefreshRequestedProbes(g, circuit);
    for (const auto& e : g.preLoadEvaluations) e.function(circuit, e.argument, e.result);
    // The coupled (CPL) and single lossy (TXL) lines load among these evaluations, before
    // the serial loads.
    LoadSerial(g, circuit, matrix, serial);

    const std::uint32_t mode = circuit->mode;
    if (mode & (MODEDCOP | MODETRANOP)) CKTicLoad(circuit);
    // Each floating group's node is tied to ground through the floating-node conductance.
    if ((mode & (MODETRAN | MODEDC)) && circuit->CKTgfloat > 0) {
        const R d = static_cast<R>(circuit->CKTgfloat);
        for (const auto& triple : g.FloatingNodeStamps) {
            *triple[0] += d;
            *triple[1] += d;
            *triple[2] += d;
        }
    }
    NodeShuntLoad(circuit);
    CKTgshuntLoad(circuit);
    NodesetLoad(circuit);

    g.passCounterA.store(0, std::memory_order_relaxed);
    g.passCounterB.store(0, std::memory_order_relaxed);
    for (const std::unique_ptr<SolverWorker<T>>& w : g.workers) w->groupEnds.resize(g.parallelLoadGathers.size());
    const std::uint32_t threads = SolverPassThreads(g, 2);
    if (threads > 1) PrepareLoadSplit(g, mode, threads);
    RunSolverPass<T>(g, 2, circuit, matrix, &DevicePassShare<T>, false);
    ApplyDeferredStamps(g);
    if (threads > 1) WeighLoadSplit(g, threads);
    // The Mextram transistors loaded without stamping: their stamps follow here, on this thread.
    if (const auto mextram = DeviceHooks<T>().MEX504stamp) mextram(circuit);
    timer.EndPass();
    if (circuit->nonConvergence.load(std::memory_order_relaxed) != 0) circuit->troubleNode = nullptr;
    ForceNodeConditions(circuit);
}

template <class T> void CKTicLoad(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    const R g = R(kIcConductance);
    std::vector<R>& rhs = circuit->rhs;
    for (const OpStamp<T>& s : circuit->opStamps) {
        *s.element += g;
        rhs[s.node] += s.value;
    }
    for (const OpStampPair<T>& p : circuit->opStampPairs) {
        const auto& e = p.elements;
        if (!e[0] || !e[1] || !e[2] || !e[3]) continue; // a pair with an unknown node is ignored
        *e[0] += g; // (a,a)
        *e[1] -= g; // (a,b)
        *e[2] -= g; // (b,a)
        *e[3] += g; // (b,b)
        const R pull = g * p.value;
        rhs[p.nodeA] += pull;
        rhs[p.nodeB] -= pull;
    }
}

template <class T>
bool CKTnodeCoupling(MatrixFrame<T>& matrix, const CKTnodeTable<T>& nodes, const CKTnode<T>& node) {
    bool branch = false;
    const auto row = static_cast<std::int32_t>(node.number);
    for (const CKTnode<T>& other : nodes) {
        MatrixElement<T>* e = spFindElement(matrix, row, static_cast<std::int32_t>(other.number));
        if (!e) continue;
        if (other.Kind() == kNodeKindCurrent)
            branch = true;
        else
            e->Real = 0;
    }
    return branch;
}

template <class T> std::uint32_t SolverThreadCount(CKTcircuit<T>* circuit) {
    const DeviceTable<T>& devices = CircuitDevices(circuit);
    std::uint32_t largest = 0;
    for (std::int32_t type : ParallelLoadTypes) largest = std::max(largest, devices.InstanceCount(type, 1));
    return largest;
}

#define TARVEX_CIRCUIT_LOAD(T)                                                                               \
    template void DevicePassShare(SolverWorker<T>&);                                                         \
    template void CKTload(CKTcircuit<T>*);                                                                   \
    template void CKTicLoad(CKTcircuit<T>*);                                                                 \
    template bool CKTnodeCoupling(MatrixFrame<T>&, const CKTnodeTable<T>&, const CKTnode<T>&);               \
    template std::uint32_t SolverThreadCount(CKTcircuit<T>*);
TARVEX_CIRCUIT_LOAD(solver_traits::Binary64T)
TARVEX_CIRCUIT_LOAD(solver_traits::Binary80T)

} // namespace tarvex
