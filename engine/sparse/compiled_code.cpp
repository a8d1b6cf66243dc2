// Operation lists of the refactorisation and the substitution, their interpreters,
// and the timed choice among the direct method (0), the lists (1) and generated code
// (2, or 3 for the factor code at extended x87 precision). A trial times 31 runs of
// method 2, then 1, then 0, averaging samples 2-31, and keeps the fastest with a 5 %
// margin for the compiled forms. The lists and code count for a frame only while its
// CompiledCurrent flag is set and CompiledFrameSerial names it.
#include "engine/sparse/compiled_code.h"

#include "engine/core/sized_alloc.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/code_generator.h"
#include "engine/sparse/exec_memory.h"
#include "engine/sparse/sparse_internal.h"
#include "engine/sparse/sparse_state.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tarvex {

namespace {

// A factor list of this many records or more is not made: the direct method serves.
constexpr std::int64_t kFactorOpLimit = 33554433;

// Machine code is made only for a list shorter than this. The code takes about
// 19 bytes a record; past some 10 MB its instruction fetch costs more than the
// list's own loop (a 50 x 50 resistor mesh, 1.2 million records: the code lost
// to the list by half), so building it would be paid for and then discarded.
constexpr std::int64_t kCodeOpLimit = std::int64_t{1} << 19;

// Factor records per element value from which the packed form is made.
constexpr std::int64_t kCompactOpsPerValue = 3;

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

template <class T> void FreeFactorOps(SparseState<T>& g) {
    SizedFree(g.FactorOps);
    g.FactorOps = nullptr;
    g.FactorOpCount = 0;
    g.CompactValues.clear();
    g.CompactSources.clear();
    g.CompactShape.clear();
    g.CompactTargets.clear();
}

// The packed form of the factor list (see SparseState): built from the frame's
// structure in the order the list was, so that both compute the same numbers.
// It is made only where the updates outnumber the values several times (2-D
// meshes and the like): on a ladder, with about one update a value, copying the
// values in and out costs more than the adjacency saves.
template <class T> void BuildCompactFactor(SparseState<T>& g, MatrixFrame<T>& frame) {
    const std::int32_t size = frame.Size;
    std::int64_t values = 0;
    for (std::int32_t s = 1; s <= size; ++s)
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) ++values;
    if (g.FactorOpCount < kCompactOpsPerValue * values) return;
    std::vector<std::int32_t> diagonal(static_cast<std::size_t>(size) + 1, 0);
    std::vector<std::int32_t> columnStart(static_cast<std::size_t>(size) + 1, 0);
    g.CompactSources.clear();
    for (std::int32_t s = 1; s <= size; ++s) {
        columnStart[s] = static_cast<std::int32_t>(g.CompactSources.size());
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) {
            if (e == frame.Diag[s]) diagonal[s] = static_cast<std::int32_t>(g.CompactSources.size());
            g.CompactSources.push_back(&e->Real);
        }
    }
    g.CompactValues.assign(g.CompactSources.size(), 0);
    std::vector<std::int32_t> positionOfRow(static_cast<std::size_t>(size) + 1, 0);
    g.CompactShape.clear();
    g.CompactTargets.clear();
    for (std::int32_t s = 2; s <= size; ++s) {
        std::int32_t p = columnStart[s];
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) positionOfRow[e->Row] = p++;
        const std::size_t countAt = g.CompactShape.size();
        g.CompactShape.push_back(0);
        for (MatrixElement<T>* c = frame.FirstInCol[s]; c && c->Row < s; c = c->NextInCol) {
            g.CompactShape.push_back(positionOfRow[c->Row]);
            g.CompactShape.push_back(diagonal[c->Row]);
            std::int32_t run = 0;
            for (MatrixElement<T>* e = frame.Diag[c->Row]->NextInCol; e; e = e->NextInCol, ++run)
                g.CompactTargets.push_back(positionOfRow[e->Row]);
            g.CompactShape.push_back(run);
            ++g.CompactShape[countAt];
        }
        g.CompactShape.push_back(diagonal[s]);
    }
}

template <class T> int RunCompactFactor(SparseState<T>& g, MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    Real* v = g.CompactValues.data();
    Real* const* sources = g.CompactSources.data();
    const std::size_t count = g.CompactValues.size();
    for (std::size_t k = 0; k < count; ++k) v[k] = *sources[k];
    const std::int32_t* shape = g.CompactShape.data();
    const std::int32_t* targets = g.CompactTargets.data();
    int result = 0;
    for (std::int32_t s = 2; s <= frame.Size; ++s) {
        for (std::int32_t j = *shape++; j > 0; --j) {
            const std::int32_t at = shape[0], pivot = shape[1], run = shape[2];
            shape += 3;
            const Real m = v[at] * v[pivot];
            v[at] = m;
            const Real* below = v + pivot + 1;
            for (std::int32_t k = 0; k < run; ++k) v[targets[k]] -= m * below[k];
            targets += run;
        }
        Real& d = v[*shape++];
        if (d == 0) {
            result = SingularAtStep(frame, s);
            break;
        }
        d = 1 / d;
    }
    for (std::size_t k = 0; k < count; ++k) *sources[k] = v[k];
    return result;
}

// With Forward, each column's forward substitution step follows its pivot.
// The pivot chain runs through memory twice a step: a multiplier's last update
// stores the diagonal that the step's reciprocal then reads, and the reciprocal
// stores the pivot that the next column's multiplier reads. Both values are also
// kept in registers and used from there when the next record addresses them,
// which takes the stores' forwarding off the chain (a ladder's factorisation is
// that chain and nothing else). Every value is still stored as it was. A
// column's records write only that column, never the pivot of the one before.
template <class T, bool Forward = false> int RunFactorListReal(SparseState<T>& g, MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    const OperationRecord<T>* op = g.FactorOps;
    const OperationRecord<T>* end = op + g.FactorOpCount;
    Real m = 0;
    const Real* updatedAt = nullptr; // the last update's target, and its new value
    Real updated = 0;
    const Real* pivotAt = nullptr; // the last reciprocal pivot, and its value
    Real pivot = 0;
    for (; op != end; ++op) {
        switch (op->Kind) {
        case 0: {
            const Real a = op->A == updatedAt ? updated : *op->A;
            const Real b = op->B == pivotAt ? pivot : *op->B;
            m = a * b;
            *op->A = m;
            if (op->A == updatedAt) updatedAt = nullptr;
            // The multiplier's updates as one loop: no switch per update.
            const OperationRecord<T>* stop = op + 1 + op->Run;
            for (const OperationRecord<T>* u = op + 1; u != stop; ++u) {
                const Real v = *u->A - m * *u->B;
                *u->A = v;
                updated = v;
                updatedAt = u->A;
            }
            op = stop - 1;
            break;
        }
        case 1: {
            const Real v = *op->A - m * *op->B;
            *op->A = v;
            updated = v;
            updatedAt = op->A;
            break;
        }
        default: {
            const Real a = op->A == updatedAt ? updated : *op->A;
            if (a == 0) return SingularAtStep(frame, static_cast<std::int32_t>(op->Count));
            pivot = 1 / a;
            *op->A = pivot;
            pivotAt = op->A;
            if (op->A == updatedAt) updatedAt = nullptr;
            if constexpr (Forward) ForwardStepReal(frame, static_cast<std::int32_t>(op->Count));
            break;
        }
        }
    }
    return 0;
}

template <class T> MatrixElement<T>* ElementOf(typename T::Real* real) {
    return reinterpret_cast<MatrixElement<T>*>(real);
}

// The pivot chain runs through memory twice a step: an update stores the diagonal
// that the step's reciprocal then reads, and the reciprocal stores the pivot that
// the next column's multiplier reads. Both values are also kept in registers and
// used from there when the next record addresses them, which takes the stores'
// forwarding off the chain.
template <class T, bool Forward> int RunFactorListComplex(SparseState<T>& g, MatrixFrame<T>& frame) {
    using Real = typename T::Real;
    const OperationRecord<T>* op = g.FactorOps;
    const OperationRecord<T>* end = op + g.FactorOpCount;
    Real mr = 0, mi = 0;
    const Real* updatedAt = nullptr; // the last update's target, and its new value
    Real updatedR = 0, updatedI = 0;
    const Real* pivotAt = nullptr; // the last reciprocal pivot, and its value
    Real pivotR = 0, pivotI = 0;
    for (; op != end; ++op) {
        MatrixElement<T>* a = ElementOf<T>(op->A);
        if (op->Kind == 2) {
            Real ar, ai;
            if (op->A == updatedAt) {
                ar = updatedR;
                ai = updatedI;
            } else {
                ar = a->Real;
                ai = a->Imag;
            }
            if (ar == 0 && ai == 0) return SingularAtStep(frame, static_cast<std::int32_t>(op->Count));
            ComplexReciprocal(ar, ai, pivotR, pivotI);
            a->Real = pivotR;
            a->Imag = pivotI;
            pivotAt = op->A;
            if constexpr (Forward) ForwardStepComplex(frame, static_cast<std::int32_t>(op->Count));
            continue;
        }
        MatrixElement<T>* b = ElementOf<T>(op->B);
        Real br, bi;
        if (op->B == pivotAt) {
            br = pivotR;
            bi = pivotI;
        } else {
            br = b->Real;
            bi = b->Imag;
        }
        if (op->Kind == 0) {
            mr = a->Real * br - a->Imag * bi;
            mi = a->Real * bi + a->Imag * br;
            a->Real = mr;
            a->Imag = mi;
            // The multiplier's updates as one loop: no test of the kind per
            // update. An update's second factor lies below a pivot, never on
            // one, so it is read from memory.
            const OperationRecord<T>* stop = op + 1 + op->Run;
            for (const OperationRecord<T>* u = op + 1; u != stop; ++u) {
                MatrixElement<T>* t = ElementOf<T>(u->A);
                const MatrixElement<T>* f = ElementOf<T>(u->B);
                updatedR = t->Real - (mr * f->Real - mi * f->Imag);
                updatedI = t->Imag - (mr * f->Imag + mi * f->Real);
                t->Real = updatedR;
                t->Imag = updatedI;
                updatedAt = u->A;
            }
            op = stop - 1;
        } else {
            updatedR = a->Real - (mr * br - mi * bi);
            updatedI = a->Imag - (mr * bi + mi * br);
            a->Real = updatedR;
            a->Imag = updatedI;
            updatedAt = op->A;
        }
    }
    return 0;
}

// Both substitutions run along a chain through the solution: a row reads what
// the row before it has just stored. The value last stored is also kept in a
// register and read from there when the next record addresses it, so that a
// ladder's substitution does not wait on the store's forwarding.
template <class T> void RunBackSubstitutionList(SparseState<T>& g) {
    using Real = typename T::Real;
    const OperationRecord<T>* ops = g.SolveOps;
    Real t = 0;
    const Real* storedAt = nullptr; // the entry last stored, and its value
    Real stored = 0;
    for (std::int64_t i = g.SolveForwardOpCount, count = g.SolveOpCount; i < count; ++i) {
        const OperationRecord<T>& op = ops[i];
        switch (op.Kind) {
        case 3:
            t = *op.A;
            break;
        case 4:
            t -= *op.A * (op.B == storedAt ? stored : *op.B);
            break;
        default:
            *op.A = t;
            storedAt = op.A;
            stored = t;
            break;
        }
    }
}

template <class T> void RunSolveList(SparseState<T>& g) {
    using Real = typename T::Real;
    const OperationRecord<T>* ops = g.SolveOps;
    const std::int64_t forward = g.SolveForwardOpCount;
    Real t = 0;
    const Real* storedAt = nullptr; // the entry last stored, and its value
    Real stored = 0;
    for (std::int64_t i = 0; i < forward; ++i) {
        const OperationRecord<T>& op = ops[i];
        switch (op.Kind) {
        case 0:
            t = op.A == storedAt ? stored : *op.A;
            if (t == 0) i += op.Count;
            break;
        case 1:
            t *= *op.B;
            *op.A = t;
            storedAt = op.A;
            stored = t;
            break;
        default: {
            const Real v = *op.A - t * *op.B;
            *op.A = v;
            storedAt = op.A;
            stored = v;
            break;
        }
        }
    }
    RunBackSubstitutionList(g);
}

// One factorisation by the form the method asks for; `timed` restricts each form to
// methods that reach it, an untimed run takes the best form that exists.
template <class T> int RunFactorForm(SparseState<T>& g, MatrixFrame<T>& frame, bool timed) {
    const int method = g.compileMatrix1;
    const bool compiled = CompiledFor(g, frame);
    if (compiled && g.FactorCode.Address && (!timed || method >= 2)) {
        const bool extended = T::kExtended || method >= 3;
        return RunFactorCode(g.FactorCode, extended ? X87Precision::Extended : X87Precision::Double) == 0 ? 0 : 8;
    }
    if (compiled && g.FactorOpCount > 0 && (!timed || method >= 1))
        return g.CompactSources.empty() ? RunFactorListReal(g, frame) : RunCompactFactor(g, frame);
    return RefactorDirectReal(frame);
}

template <class T> void RunSolveForm(SparseState<T>& g, MatrixFrame<T>& frame, bool timed) {
    const int method = g.compileMatrix2;
    const bool compiled = CompiledFor(g, frame);
    if (compiled && g.SolveCode.Address && (!timed || method >= 2)) {
        RunSolveCode(g.SolveCode, T::kExtended ? X87Precision::Extended : X87Precision::Double);
        return;
    }
    if (compiled && g.SolveOpCount > 0 && (!timed || method >= 1)) {
        RunSolveList(g);
        return;
    }
    SolveDirectReal(frame);
}

template <class T> int TimedFactor(SparseState<T>& g, MatrixFrame<T>& frame) {
    auto start = std::chrono::steady_clock::now();
    int result = RunFactorForm(g, frame, true);
    double elapsed = MicrosecondsSince(start);
    SolverTimingRecord& record = g.FactorTiming;
    if (result == 0 && record.Count < SolverTimingRecord::kSamples) record.Samples[record.Count++] = elapsed;
    return result;
}

template <class T> void TimedSolve(SparseState<T>& g, MatrixFrame<T>& frame) {
    auto start = std::chrono::steady_clock::now();
    RunSolveForm(g, frame, true);
    double elapsed = MicrosecondsSince(start);
    SolverTimingRecord& record = g.SolveTiming;
    if (record.Count < SolverTimingRecord::kSamples) record.Samples[record.Count++] = elapsed;
}

} // namespace

// ---- state -----------------------------------------------------------------------

SparseCommonState::~SparseCommonState() {
    ExecMemoryRelease(FactorCode);
    ExecMemoryRelease(SolveCode);
}

template <class T> SparseState<T>::~SparseState() {
    SizedFree(FactorOps);
    SizedFree(SolveOps);
}

template <class T> void FreeSolveOps(SparseState<T>& g) {
    SizedFree(g.SolveOps);
    g.SolveOps = nullptr;
    g.SolveOpCount = 0;
    g.SolveForwardOpCount = 0;
}

void ReleaseSolveCode(SparseCommonState& g) { ExecMemoryRelease(g.SolveCode); }

template <class T> void spFreeCompiledCode(SparseState<T>& g) {
    FreeFactorOps(g);
    FreeSolveOps(g);
    ExecMemoryRelease(g.FactorCode);
    ReleaseSolveCode(g);
    g.CompiledFrameSerial = 0;
}

void SolverTimingReset(std::int32_t& phase, SolverTimingRecord& record) {
    phase = 1;
    record.Count = 0;
    record.Samples.fill(0.0);
}

double SolverTimingAverage(const SolverTimingRecord& record) {
    double sum = 0;
    for (int i = 1; i < SolverTimingRecord::kSamples; ++i) sum += record.Samples[i];
    return sum / (SolverTimingRecord::kSamples - 1);
}

int ChooseCompilerMethod(const std::array<double, 3>& times) {
    if (0.95 * times[2] <= times[1] && 0.95 * times[2] <= times[0]) return 2;
    if (0.95 * times[1] <= times[0]) return 1;
    return 0;
}

void SetFactorMethodOption(SparseCommonState& g, std::int64_t value) {
    g.compileMatrix1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 3));
    g.compileMatrix1Companion = 0;
}

void SetSolveMethodOption(SparseCommonState& g, std::int64_t value) {
    g.compileMatrix2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 2));
    g.compileMatrix2Companion = 0;
}

template <class T> bool CompiledFor(const SparseState<T>& g, const MatrixFrame<T>& frame) {
    return frame.CompiledCurrent && g.CompiledFrameSerial == frame.Serial;
}

// ---- building the sequences -------------------------------------------------------

template <class T> void MatrixCompilerCompile(SparseState<T>& g, MatrixFrame<T>& frame) {
    FreeSolveOps(g);
    ReleaseSolveCode(g);
    if (g.compileMatrix2 < 1 || frame.Size < 1) return;

    std::int64_t count = 0;
    for (std::int32_t i = 1; i <= frame.Size; ++i) {
        count += 4;
        for (MatrixElement<T>* e = frame.Diag[i]->NextInCol; e; e = e->NextInCol) ++count;
        for (MatrixElement<T>* e = frame.Diag[i]->NextInRow; e; e = e->NextInRow) ++count;
    }
    auto* ops = static_cast<OperationRecord<T>*>(SizedCalloc(static_cast<std::size_t>(count) * sizeof(OperationRecord<T>)));
    typename T::Real* x = frame.Intermediate.data();
    std::int64_t n = 0;
    for (std::int32_t i = 1; i <= frame.Size; ++i) {
        MatrixElement<T>* d = frame.Diag[i];
        OperationRecord<T>& start = ops[n++];
        start.Kind = 0;
        start.A = &x[i];
        ops[n].Kind = 1;
        ops[n].A = &x[i];
        ops[n].B = &d->Real;
        ++n;
        std::intptr_t below = 0;
        for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol, ++below) {
            ops[n].Kind = 2;
            ops[n].A = &x[e->Row];
            ops[n].B = &e->Real;
            ++n;
        }
        start.Count = 1 + below;
    }
    g.SolveForwardOpCount = n;
    for (std::int32_t i = frame.Size; i >= 1; --i) {
        ops[n].Kind = 3;
        ops[n].A = &x[i];
        ops[n].B = nullptr;
        ++n;
        for (MatrixElement<T>* e = frame.Diag[i]->NextInRow; e; e = e->NextInRow) {
            ops[n].Kind = 4;
            ops[n].A = &e->Real;
            ops[n].B = &x[e->Col];
            ++n;
        }
        ops[n].Kind = 5;
        ops[n].A = &x[i];
        ops[n].B = nullptr;
        ++n;
    }
    g.SolveOps = ops;
    g.SolveOpCount = n;
    if (g.compileMatrix2 == 2 && n < kCodeOpLimit) GenerateSolveCode(g);
}

template <class T> void MatrixCompilerPrepare(SparseState<T>& g, MatrixFrame<T>& frame) {
    if (CompiledFor(g, frame)) return;
    MatrixCompilerCompile(g, frame);
    FreeFactorOps(g);
    ExecMemoryRelease(g.FactorCode);
    frame.CompiledCurrent = 1;
    g.CompiledFrameSerial = frame.Serial;
    if (g.compileMatrix1 < 1 || frame.Size < 2) return;

    std::int64_t count = 0;
    for (std::int32_t s = 2; s <= frame.Size && count < kFactorOpLimit; ++s) {
        for (MatrixElement<T>* c = frame.FirstInCol[s]; c && c->Row < s; c = c->NextInCol) {
            ++count;
            for (MatrixElement<T>* e = frame.Diag[c->Row]->NextInCol; e; e = e->NextInCol) ++count;
        }
        ++count;
    }
    if (count == 0 || count >= kFactorOpLimit) return;

    auto* ops = static_cast<OperationRecord<T>*>(SizedCalloc(static_cast<std::size_t>(count) * sizeof(OperationRecord<T>)));
    MatrixElement<T>** scatter = frame.ScatterPointers.data();
    std::int64_t n = 0;
    for (std::int32_t s = 2; s <= frame.Size; ++s) {
        for (MatrixElement<T>* e = frame.FirstInCol[s]; e; e = e->NextInCol) scatter[e->Row] = e;
        for (MatrixElement<T>* c = frame.FirstInCol[s]; c && c->Row < s; c = c->NextInCol) {
            MatrixElement<T>* d = frame.Diag[c->Row];
            OperationRecord<T>& multiplier = ops[n++];
            multiplier.Kind = 0;
            multiplier.A = &scatter[c->Row]->Real;
            multiplier.B = &d->Real;
            for (MatrixElement<T>* e = d->NextInCol; e; e = e->NextInCol) {
                ops[n].Kind = 1;
                ops[n].A = &scatter[e->Row]->Real;
                ops[n].B = &e->Real;
                ++n;
                ++multiplier.Run;
            }
        }
        ops[n].Kind = 2;
        ops[n].A = &frame.Diag[s]->Real;
        ops[n].Count = s;
        ++n;
    }
    g.FactorOps = ops;
    g.FactorOpCount = n;
    BuildCompactFactor(g, frame);
    if (g.compileMatrix1 >= 2 && n < kCodeOpLimit) GenerateFactorCode(g);
}

// ---- choosing and running ------------------------------------------------------------

template <class T> int FactorRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame) {
    std::int32_t& method = g.compileMatrix1;
    std::int32_t& phase = g.compileMatrix1Companion;
    SolverTimingRecord& record = g.FactorTiming;
    if (phase == 1) {
        phase = 2;
        method = static_cast<std::int32_t>(g.SPICEcompiler);
        return TimedFactor(g, frame);
    }
    if (phase != 2) return RunFactorForm(g, frame, false);
    if (record.Count < SolverTimingRecord::kSamples) return TimedFactor(g, frame);
    if (method >= 3 || method < 0) return RunFactorForm(g, frame, false);

    g.FactorTimes[method] = SolverTimingAverage(record);
    SolverTimingReset(phase, record);
    phase = 2;
    if (method == 2) {
        method = 1;
        return TimedFactor(g, frame);
    }
    if (method == 1) {
        method = 0;
        return TimedFactor(g, frame);
    }
    method = ChooseCompilerMethod(g.FactorTimes);
    if (method == 0) FreeFactorOps(g);
    if (method != 2) ExecMemoryRelease(g.FactorCode);
    phase = 3;
    return RunFactorForm(g, frame, false);
}

template <class T> int FactorComplexByList(SparseState<T>& g, MatrixFrame<T>& frame, bool forward) {
    if (CompiledFor(g, frame) && g.FactorOpCount > 0)
        return forward ? RunFactorListComplex<T, true>(g, frame) : RunFactorListComplex<T, false>(g, frame);
    return RefactorDirectComplex(frame, forward);
}

template <class T> void SolveRealByMethod(SparseState<T>& g, MatrixFrame<T>& frame) {
    std::int32_t& method = g.compileMatrix2;
    std::int32_t& phase = g.compileMatrix2Companion;
    SolverTimingRecord& record = g.SolveTiming;
    if (phase == 1) {
        phase = 2;
        method = static_cast<std::int32_t>(g.SPICEcompiler);
        TimedSolve(g, frame);
        return;
    }
    if (phase != 2 || method > 2 || method < 0) {
        RunSolveForm(g, frame, false);
        return;
    }
    if (record.Count < SolverTimingRecord::kSamples) {
        TimedSolve(g, frame);
        return;
    }
    g.SolveTimes[method] = SolverTimingAverage(record);
    SolverTimingReset(phase, record);
    phase = 2;
    if (method == 2) {
        method = 1;
        TimedSolve(g, frame);
        return;
    }
    if (method == 1) {
        method = 0;
        TimedSolve(g, frame);
        return;
    }
    method = ChooseCompilerMethod(g.SolveTimes);
    if (method == 0) FreeSolveOps(g);
    if (method <= 1) ReleaseSolveCode(g);
    if ((method == 1 && g.SolveOpCount == 0) || (method == 2 && !g.SolveCode.Address))
        MatrixCompilerCompile(g, frame);
    phase = 3;
    RunSolveForm(g, frame, false);
}

template <class T> bool ForwardFitsFactor(const SparseState<T>& g, const MatrixFrame<T>& frame) {
    const auto timing = [](std::int32_t phase) { return phase == 1 || phase == 2; };
    if (frame.OrderServesOneSolve || timing(g.compileMatrix1Companion) || timing(g.compileMatrix2Companion))
        return false;
    if (!CompiledFor(g, frame)) return true;
    return !g.FactorCode.Address && !g.SolveCode.Address && (g.FactorOpCount == 0 || g.CompactSources.empty());
}

template <class T> int FactorRealWithForward(SparseState<T>& g, MatrixFrame<T>& frame) {
    if (CompiledFor(g, frame) && g.FactorOpCount > 0) return RunFactorListReal<T, true>(g, frame);
    return RefactorDirectReal(frame, true);
}

template <class T> void BackSubstituteRealByForm(SparseState<T>& g, MatrixFrame<T>& frame) {
    if (CompiledFor(g, frame) && g.SolveOpCount > 0)
        RunBackSubstitutionList(g);
    else
        BackSubstituteDirectReal(frame);
}

#define TARVEX_COMPILED_CODE(T)                                                                              \
    template class SparseState<T>;                                                                           \
    template void FreeSolveOps(SparseState<T>&);                                                           \
    template void spFreeCompiledCode(SparseState<T>&);                                                     \
    template bool CompiledFor(const SparseState<T>&, const MatrixFrame<T>&);                               \
    template void MatrixCompilerCompile(SparseState<T>&, MatrixFrame<T>&);                                 \
    template void MatrixCompilerPrepare(SparseState<T>&, MatrixFrame<T>&);                                 \
    template int FactorRealByMethod(SparseState<T>&, MatrixFrame<T>&);                                     \
    template int FactorComplexByList(SparseState<T>&, MatrixFrame<T>&, bool);                                \
    template void SolveRealByMethod(SparseState<T>&, MatrixFrame<T>&);                                     \
    template bool ForwardFitsFactor(const SparseState<T>&, const MatrixFrame<T>&);                           \
    template int FactorRealWithForward(SparseState<T>&, MatrixFrame<T>&);                                    \
    template void BackSubstituteRealByForm(SparseState<T>&, MatrixFrame<T>&);
TARVEX_COMPILED_CODE(solver_traits::Binary64T)
TARVEX_COMPILED_CODE(solver_traits::Binary80T)

} // namespace tarvex
