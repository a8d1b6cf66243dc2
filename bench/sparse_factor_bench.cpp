// One refactorisation plus one solve of circuit-shaped matrices, per Matrix Compiler
// method (0 direct, 1 operation lists, 2 generated code, 3 generated code with the
// x87 unit at a 64-bit mantissa) and, when it is available,
// by SuiteSparse KLU (klu_refactor + klu_solve) for comparison. Only the
// refactorisation and solve are timed; restamping the values between iterations,
// which a device load would do, is not. Counters report the structure and the
// one-time costs (ordering, building the lists and code; the ordering also beside
// KLU's analysis and first factorisation of the same matrix; SparseOrdering repeats
// that one-time work alone on fresh matrices and keeps the least times). On a shared machine run
// with --benchmark_repetitions=N: the "min" aggregate is the least disturbed figure.
// Every solution is checked against the matrix (outside the timed part): a method
// that computes wrong numbers fails its benchmark instead of reporting a time.
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/compiled_code.h"
#include "engine/sparse/sparse_matrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#ifdef TARVEX_HAVE_KLU
#include <klu.h>
#endif

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;

struct Entry {
    std::int32_t row;
    std::int32_t col;
    double value;
};

struct Circuit {
    std::int32_t size = 0; // highest equation number
    std::vector<Entry> entries;
    std::vector<double> rhs; // by equation number, slot 0 ground

    void Conductance(std::int32_t a, std::int32_t b, double g) {
        if (a) entries.push_back({a, a, g});
        if (b) entries.push_back({b, b, g});
        if (a && b) {
            entries.push_back({a, b, -g});
            entries.push_back({b, a, -g});
        }
    }
    // A voltage source from a to b with its branch equation k.
    void Source(std::int32_t a, std::int32_t b, std::int32_t k, double v) {
        for (auto [n, s] : {std::pair{a, 1.0}, std::pair{b, -1.0}}) {
            if (!n) continue;
            entries.push_back({n, k, s});
            entries.push_back({k, n, s});
        }
        rhs[k] += v;
    }
};

// RC ladder as a transient step sees it: 1 S in series, C/h = 0.5 S to ground at
// every node, driven by a source at node 1.
Circuit RcLadder(std::int32_t n) {
    Circuit c;
    c.size = n + 1;
    c.rhs.assign(c.size + 1, 0.0);
    for (std::int32_t k = 1; k <= n; ++k) {
        c.Conductance(k, 0, 0.5);
        if (k < n) c.Conductance(k, k + 1, 1.0);
        c.rhs[k] += 0.1 * k / n; // capacitor history currents
    }
    c.Source(1, 0, n + 1, 1.0);
    return c;
}

// Square resistor mesh, 1 S between neighbours and 1 mS to ground at each node.
Circuit Mesh(std::int32_t side, std::int32_t sources) {
    Circuit c;
    const std::int32_t nodes = side * side;
    c.size = nodes + sources;
    c.rhs.assign(c.size + 1, 0.0);
    auto node = [side](std::int32_t r, std::int32_t q) { return r * side + q + 1; };
    for (std::int32_t r = 0; r < side; ++r)
        for (std::int32_t q = 0; q < side; ++q) {
            c.Conductance(node(r, q), 0, 1e-3);
            if (q + 1 < side) c.Conductance(node(r, q), node(r, q + 1), 1.0);
            if (r + 1 < side) c.Conductance(node(r, q), node(r + 1, q), 1.0);
        }
    // Sources spread over the mesh, half to ground and half between nodes.
    for (std::int32_t s = 0; s < sources; ++s) {
        std::int32_t a = 1 + static_cast<std::int32_t>((std::int64_t(s) * 7919) % nodes);
        std::int32_t b = s % 2 ? 0 : 1 + static_cast<std::int32_t>((std::int64_t(s) * 104729 + 17) % nodes);
        if (a == b) b = 0;
        c.Source(a, b, nodes + 1 + s, 0.5 + 0.01 * s);
    }
    if (sources == 0) c.rhs[1] = 1.0;
    return c;
}

Circuit Build(int which) {
    switch (which) {
    case 0: return RcLadder(1000);
    case 1: return RcLadder(100000);
    case 2: return Mesh(100, 0);
    default: return Mesh(50, 100);
    }
}

const char* kNames[] = {"ladder1k", "ladder100k", "mesh100x100", "mna50x50+100V"};

SolverGlobals<B64>& Globals() { return static_cast<SolverGlobals<B64>&>(*CreateSolverGlobals()); }

// With --benchmark_repetitions, the fastest repetition: the least disturbed by other load.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Largest |A x - b| over the equations, relative to the size of the terms: the
// circuit's entries are summed into A, x and b are indexed by equation number.
double RelativeResidual(const Circuit& c, const double* x, std::int32_t offset) {
    std::vector<double> ax(static_cast<std::size_t>(c.size) + 1, 0.0), scale(ax.size(), 0.0);
    for (const Entry& e : c.entries) {
        ax[e.row] += e.value * x[e.col - offset];
        scale[e.row] += std::abs(e.value * x[e.col - offset]);
    }
    double worst = 0;
    for (std::int32_t i = 1; i <= c.size; ++i)
        worst = std::max(worst, std::abs(ax[i] - c.rhs[i]) / (scale[i] + std::abs(c.rhs[i]) + 1e-300));
    return worst;
}

constexpr double kResidualLimit = 1e-9;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

#ifdef TARVEX_HAVE_KLU
// The circuit as KLU takes it: compressed columns, 0-based, duplicates summed.
struct CompressedColumns {
    std::int32_t n = 0;
    std::vector<std::int32_t> ap, ai;
    std::vector<double> ax;

    explicit CompressedColumns(const Circuit& c) : n(c.size), ap(static_cast<std::size_t>(c.size) + 1, 0) {
        std::map<std::pair<std::int32_t, std::int32_t>, double> sum;
        for (const Entry& e : c.entries) sum[{e.col - 1, e.row - 1}] += e.value;
        for (const auto& [key, value] : sum) {
            ++ap[key.first + 1];
            ai.push_back(key.second);
            ax.push_back(value);
        }
        for (std::int32_t j = 0; j < n; ++j) ap[j + 1] += ap[j];
    }
};

// KLU's one-time work, timed as our ordering is: the analysis (its fill-reducing
// ordering) and the first factorisation with its pivoting.
struct KluOrdering {
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
    double analyzeSeconds = 0;
    double factorSeconds = 0;
};

KluOrdering OrderByKlu(CompressedColumns& a, klu_common& common) {
    KluOrdering o;
    auto t0 = std::chrono::steady_clock::now();
    o.symbolic = klu_analyze(a.n, a.ap.data(), a.ai.data(), &common);
    auto t1 = std::chrono::steady_clock::now();
    if (o.symbolic) o.numeric = klu_factor(a.ap.data(), a.ai.data(), a.ax.data(), o.symbolic, &common);
    auto t2 = std::chrono::steady_clock::now();
    o.analyzeSeconds = Seconds(t0, t1);
    o.factorSeconds = Seconds(t1, t2);
    return o;
}

// KLU's ordering time (analysis plus first factorisation) of a circuit, in ms, or
// a negative number when KLU fails on it.
double KluOrderMilliseconds(const Circuit& c) {
    CompressedColumns a(c);
    klu_common common;
    klu_defaults(&common);
    KluOrdering o = OrderByKlu(a, common);
    const bool ok = o.numeric != nullptr;
    if (o.numeric) klu_free_numeric(&o.numeric, &common);
    if (o.symbolic) klu_free_symbolic(&o.symbolic, &common);
    return ok ? (o.analyzeSeconds + o.factorSeconds) * 1e3 : -1.0;
}
#endif

// A circuit's matrix as device set-up and load leave it: every entry asked for
// by external numbers and the values summed in.
struct StampedFrame {
    const Circuit& circuit;
    MatrixFrame<B64>* m;
    std::vector<double*> slots;
    std::vector<MatrixElement<B64>*> all;

    StampedFrame(SolverGlobals<B64>& g, const Circuit& c) : circuit(c), m(spCreate(g, 0, 0)) {
        m->Complex = m->PreviousMatrixWasComplex = 0;
        slots.reserve(c.entries.size());
        for (const Entry& e : c.entries) slots.push_back(spGetElement(*m, e.row, e.col));
        Collect();
        Stamp();
    }
    ~StampedFrame() { spDestroy(m); }
    StampedFrame(const StampedFrame&) = delete;
    StampedFrame& operator=(const StampedFrame&) = delete;

    void Stamp() {
        for (MatrixElement<B64>* e : all) e->Real = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] += circuit.entries[i].value;
        m->Factored = 0;
        m->Error = 0;
    }
    // Fill-ins are elements too: called again after an ordering.
    void Collect() {
        all.clear();
        for (std::int32_t col = 1; col <= m->Size; ++col)
            for (MatrixElement<B64>* e = m->FirstInCol[col]; e; e = e->NextInCol) all.push_back(e);
    }
};

void SparseRefactorSolve(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    const Circuit c = Build(which);
    SolverGlobals<B64>& g = Globals();
    spFreeCompiledCode(g);
    SetFactorMethodOption(g, method);
    SetSolveMethodOption(g, method);

    StampedFrame frame(g, c);
    MatrixFrame<B64>* m = frame.m;
    auto stamp = [&] { frame.Stamp(); };
    auto tp = std::chrono::steady_clock::now();
    spMNA_Preorder(m);
    auto t0 = std::chrono::steady_clock::now();
    if (spOrderAndFactor<B64>(m, nullptr, 1, 1e-3, 1e-13) != 0) state.SkipWithError("singular");
    auto t1 = std::chrono::steady_clock::now();
    frame.Collect();
    stamp();
    if (spFactor(g, m) != 0) state.SkipWithError("refactorisation failed"); // builds lists and code
    auto t2 = std::chrono::steady_clock::now();
    std::vector<double> x(c.rhs);

    double factorSeconds = 0, solveSeconds = 0;
    for (auto _ : state) {
        stamp();
        std::copy(c.rhs.begin(), c.rhs.end(), x.begin());
        auto start = std::chrono::steady_clock::now();
        spFactor(g, m);
        auto middle = std::chrono::steady_clock::now();
        spSolve(g, m, x.data());
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(start, stop));
        factorSeconds += Seconds(start, middle);
        solveSeconds += Seconds(middle, stop);
        benchmark::DoNotOptimize(x.data());
        if (RelativeResidual(c, x.data(), 0) > kResidualLimit) {
            state.SkipWithError("wrong solution");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["factor_us"] = factorSeconds / runs * 1e6;
    state.counters["solve_us"] = solveSeconds / runs * 1e6;
    state.SetLabel(kNames[which]);
    state.counters["size"] = m->Size;
    state.counters["nnzLU"] = m->Elements;
    state.counters["fillins"] = m->Fillins;
    state.counters["order_ms"] = Seconds(t0, t1) * 1e3;
    state.counters["preorder_ms"] = Seconds(tp, t0) * 1e3;
#ifdef TARVEX_HAVE_KLU
    // Beside KLU's: its analysis and first factorisation of the same matrix, and
    // the quotient of our preorder, ordering and first factorisation over it.
    const double kluOrderMs = KluOrderMilliseconds(c);
    state.counters["klu_order_ms"] = kluOrderMs;
    state.counters["order_x_klu"] = kluOrderMs > 0 ? Seconds(tp, t1) * 1e3 / kluOrderMs : 0.0;
#endif
    state.counters["compile_ms"] = method ? Seconds(t1, t2) * 1e3 : 0.0;
    state.counters["code_kB"] = (g.FactorCode.Size + g.SolveCode.Size) / 1024.0;
    state.counters["factor_ops"] = static_cast<double>(g.FactorOpCount);
    state.counters["solve_ops"] = static_cast<double>(g.SolveOpCount);
    state.counters["generated"] = g.FactorCode.Address && g.SolveCode.Address ? 1 : 0;
    spFreeCompiledCode(g);
}

// The one-time work alone, repeated on a fresh matrix per iteration: our preorder,
// ordering and first factorisation and, when it is available, KLU's analysis and
// first factorisation of the same matrix; the least time of each over the
// iterations (the least disturbed) and their quotient.
void SparseOrdering(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Circuit c = Build(which);
    SolverGlobals<B64>& g = Globals();
    double fastest = 1e300, total = 0;
    std::int32_t fillins = 0, elements = 0;
#ifdef TARVEX_HAVE_KLU
    double kluFastest = 1e300;
#endif
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = std::make_unique<StampedFrame>(g, c);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        spMNA_Preorder(frame->m);
        const int error = spOrderAndFactor<B64>(frame->m, nullptr, 1, 1e-3, 1e-13);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        if (error != 0) {
            state.SkipWithError("singular");
            break;
        }
        fastest = std::min(fastest, Seconds(t0, t1));
        total += Seconds(t0, t1);
        fillins = frame->m->Fillins;
        elements = frame->m->Elements;
        state.PauseTiming();
        frame.reset();
#ifdef TARVEX_HAVE_KLU
        kluFastest = std::min(kluFastest, KluOrderMilliseconds(c) * 1e-3);
#endif
        state.ResumeTiming();
    }
    state.SetLabel(kNames[which]);
    state.counters["order_min_ms"] = fastest * 1e3;
    state.counters["order_mean_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["fillins"] = fillins;
    state.counters["nnzLU"] = elements;
#ifdef TARVEX_HAVE_KLU
    state.counters["klu_order_min_ms"] = kluFastest * 1e3;
    state.counters["order_x_klu"] = fastest / kluFastest;
#endif
}

#ifdef TARVEX_HAVE_KLU
void KluRefactorSolve(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Circuit c = Build(which);
    const std::int32_t n = c.size;
    CompressedColumns a(c);
    klu_common common;
    klu_defaults(&common);
    KluOrdering order = OrderByKlu(a, common);
    klu_symbolic* symbolic = order.symbolic;
    klu_numeric* numeric = order.numeric;
    if (!numeric) {
        state.SkipWithError("klu failed");
        if (symbolic) klu_free_symbolic(&symbolic, &common);
        return;
    }
    std::vector<std::int32_t>& ap = a.ap;
    std::vector<std::int32_t>& ai = a.ai;
    std::vector<double>& ax = a.ax;
    std::vector<double> b(n);
    double factorSeconds = 0, solveSeconds = 0;
    for (auto _ : state) {
        std::copy(c.rhs.begin() + 1, c.rhs.end(), b.begin());
        auto start = std::chrono::steady_clock::now();
        klu_refactor(ap.data(), ai.data(), ax.data(), symbolic, numeric, &common);
        auto middle = std::chrono::steady_clock::now();
        klu_solve(symbolic, numeric, n, 1, b.data(), &common);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(start, stop));
        factorSeconds += Seconds(start, middle);
        solveSeconds += Seconds(middle, stop);
        benchmark::DoNotOptimize(b.data());
        if (RelativeResidual(c, b.data(), 1) > kResidualLimit) {
            state.SkipWithError("wrong solution");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["factor_us"] = factorSeconds / runs * 1e6;
    state.counters["solve_us"] = solveSeconds / runs * 1e6;
    klu_flops(symbolic, numeric, &common);
    state.counters["flops"] = common.flops;
    state.SetLabel(std::string(kNames[which]) + " klu");
    state.counters["size"] = n;
    state.counters["nnzLU"] = numeric->lnz + numeric->unz - n;
    state.counters["order_ms"] = (order.analyzeSeconds + order.factorSeconds) * 1e3;
    state.counters["analyze_ms"] = order.analyzeSeconds * 1e3;
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
}
BENCHMARK(KluRefactorSolve)
    ->DenseRange(0, 3)
    ->ArgName("matrix")
    ->UseManualTime()
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK(SparseOrdering)
    ->DenseRange(0, 3)
    ->ArgName("matrix")
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SparseRefactorSolve)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})
    ->ArgNames({"matrix", "method"})
    ->UseManualTime()
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond);
