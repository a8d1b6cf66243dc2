// The operating point of a 100 x 100 resistor mesh (10^4 nodes, about 2 x 10^4
// resistors) driven by voltage sources at its corners and a current path to
// ground at its centre, split into its stages: the circuit set-up of the job
// (matrix, device set-ups, state), the Newton solve from the initial guess
// (reordering at every iteration as the operating point does), the first
// iteration of a fresh circuit (ordering and first factorisation, without and
// with the Matrix Compiler) and a later iteration that reuses the pivot order
// (load, refactor, solve, convergence test).
#include "engine/analysis/newton_iteration.h"
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/control/job_execution.h"
#include "engine/core/sized_alloc.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace tarvex;
using B64 = solver_traits::Binary64T;

namespace {

constexpr int kSide = 100;

std::wstring Node(int i, int j) {
    return L"n" + std::to_wstring(i) + L"_" + std::to_wstring(j);
}

Card* MeshDeck() {
    Card* head = NewCard(SizedWcsdup(L"mesh"), 1, 0, 0);
    Card* last = head;
    int line = 1;
    auto add = [&](const std::wstring& text) {
        last->next = NewCard(SizedWcsdup(text.c_str()), ++line, 0, 0);
        last = last->next;
    };
    int r = 0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            if (j + 1 < kSide) add(L"r" + std::to_wstring(++r) + L" " + Node(i, j) + L" " + Node(i, j + 1) + L" 1k");
            if (i + 1 < kSide) add(L"r" + std::to_wstring(++r) + L" " + Node(i, j) + L" " + Node(i + 1, j) + L" 1k");
        }
    add(L"v1 " + Node(0, 0) + L" 0 1");
    add(L"v2 " + Node(0, kSide - 1) + L" 0 2");
    add(L"v3 " + Node(kSide - 1, 0) + L" 0 -1");
    add(L"v4 " + Node(kSide - 1, kSide - 1) + L" 0 0.5");
    add(L"rg " + Node(kSide / 2, kSide / 2) + L" 0 100");
    add(L".op");
    add(L".end");
    return head;
}

// One parsed mesh in its own solver state.
struct Mesh {
    std::unique_ptr<SolverGlobalsUnion> globals = std::make_unique<SolverGlobalsUnion>();
    SolverGlobals<B64>& g = *globals;
    CKTcircuit<B64>* ckt = nullptr;

    Mesh() {
        ResetRun(g);
        g.logFile = std::tmpfile();
        ParseFlatDeck<B64>(g, MeshDeck(), L"mesh", nullptr, nullptr, L"");
        ckt = g.circuitDeck->circuit;
        BindWorkersToCircuit(g, ckt);
    }
    ~Mesh() {
        g.circuitDeck.reset();
        std::fclose(g.logFile);
        g.logFile = nullptr;
    }
    void SetUp() {
        g.setupDone = 0;
        CKTdoJob(ckt, std::shared_ptr<TSKtask>(g.circuitDeck->defaultTask));
    }
};

void BM_MeshSetUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Mesh mesh;
            state.ResumeTiming();
            mesh.SetUp();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// The Newton solve of the operating point from the initial guess, reordering at
// every iteration as the operating point's direct iteration does. (The operating
// point itself stops its direct iteration on a matrix with more fill-ins than
// twice its size and hands over to Gmin stepping; a mesh this size has far more.)
void BM_MeshNewtonSolve(benchmark::State& state) {
    std::uint32_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Mesh mesh;
            mesh.SetUp();
            mesh.ckt->mode = MODEDCOP | MODEINITJCT;
            mesh.g.reorderEachIter = 1;
            state.ResumeTiming();
            const int converged = NIiter(mesh.ckt, 50);
            state.PauseTiming();
            iterations = mesh.ckt->iterationCounts[0];
            if (converged != 0) {
                state.SkipWithError("no convergence");
                break;
            }
        }
        state.ResumeTiming();
    }
    state.counters["newton_iterations"] = iterations;
}

void BM_MeshFirstIteration(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Mesh mesh;
            mesh.g.compileMatrix1 = mesh.g.compileMatrix2 = static_cast<std::int32_t>(state.range(0));
            mesh.SetUp();
            mesh.ckt->mode = MODEDCOP | MODEINITFLOAT;
            mesh.ckt->CKTniState |= NISHOULDREORDER;
            state.ResumeTiming();
            NIiter(mesh.ckt, 0);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_MeshLaterIteration(benchmark::State& state) {
    Mesh mesh;
    mesh.SetUp();
    mesh.ckt->mode = MODEDCOP | MODEINITJCT;
    if (NIiter(mesh.ckt, 50) != 0) {
        state.SkipWithError("no convergence");
        return;
    }
    mesh.ckt->mode = MODEDCOP | MODEINITFLOAT;
    mesh.g.reorderEachIter = 0;
    for (auto _ : state) NIiter(mesh.ckt, 0);
}

} // namespace

BENCHMARK(BM_MeshSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshNewtonSolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshFirstIteration)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshLaterIteration)->Unit(benchmark::kMillisecond);
