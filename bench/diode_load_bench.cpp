// The junction diode's load per Newton iteration: 10^5 diodes "d_k n_k 0 dj"
// of one model with rs and cjo (each with its internal anode node), every node
// at 0.6 V. Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the
// parallel pass over the solver threads, the stamp lists applied) at 1, 2, 4
// and 8 threads; once in a DC pass (currents only) and once in a transient pass
// (the depletion and diffusion charges integrated as well). The rate is in
// diodes per second: its inverse is the time per instance and iteration.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/sized_alloc.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_work_lists.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"
#include "engine/sparse/sparse_matrix.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr std::uint32_t kWorkers = 8;
constexpr int kDiodes = 100000;
constexpr double kBoltzmannOverCharge = 8.617342301212761e-5;

Card* DiodeDeck() {
    DeckBuilder deck(L"diodes");
    deck.Add(L".model dj d(is=1e-14 n=1.05 rs=2 cjo=2p vj=0.7 m=0.4 tt=10n)");
    for (int k = 0; k < kDiodes; ++k)
        deck.Add(L"d" + std::to_wstring(k) + L" n" + std::to_wstring(k) + L" 0 dj");
    deck.Add(L".end");
    return deck.Head();
}

// The deck parsed, set up, at temperature and gathered once, at a solution
// with every node at 0.6 V; the charges start from that bias.
CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit = [] {
        SolverGlobals<B64>& g = BenchGlobals(kWorkers);
        ParseFlatDeck<B64>(g, DiodeDeck(), L"diodes", nullptr, nullptr, L"");
        CKTcircuit<B64>* ckt = g.circuitDeck->circuit;
        ckt->matrix = spCreate(g, 0, 0);
        ckt->temp = ckt->tnom = 300.15;
        ckt->CKTvt = ckt->temp * kBoltzmannOverCharge;
        int states = 0;
        DIOsetup(ckt->matrix, ckt, &states);
        for (auto& s : ckt->states)
            s.assign(static_cast<std::size_t>(states), 0.0);
        NIreinit(*ckt);
        DIOtemp(ckt);
        std::fill(ckt->CKTrhsOld.begin(), ckt->CKTrhsOld.end(), 0.6);
        ckt->CKTrhsOld[0] = 0;
        GatherDeviceWork(g, CircuitDevices(ckt));
        BindWorkersToCircuit(g, ckt);
        return ckt;
    }();
    return circuit;
}

// DC: the operating point's Newton pass. Transient: a backward-Euler step of
// 1 ns after the same bias was the last time point.
void SetPass(CKTcircuit<B64>* ckt, bool transient) {
    if (!transient) {
        ckt->mode = MODEDCOP | MODEINITFLOAT;
        return;
    }
    ckt->mode = MODETRAN | MODEINITFLOAT;
    ckt->order = 1;
    ckt->method = 1;
    ckt->CKTdelta = 1e-9;
    ckt->CKTdeltaOld.fill(1e-9);
    ckt->CKTag.fill(0);
    ckt->CKTag[0] = 1 / ckt->CKTdelta;
    ckt->CKTag[1] = -1 / ckt->CKTdelta;
}

// Loads twice in DC so that the junction voltages in the state vector match the
// bias (no limiting while measuring); the transient then starts from that point.
void Settle(CKTcircuit<B64>* ckt, bool transient) {
    SetPass(ckt, false);
    CKTload(ckt);
    CKTload(ckt);
    if (transient) ckt->states[1] = ckt->states[0];
    SetPass(ckt, transient);
}

// The load slot over every instance on this thread; a worker without a stamp
// list writes the matrix at once.
void BM_DiodeLoadSlot(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Circuit();
    const bool transient = state.range(0) != 0;
    PinThreads(g, 1);
    Settle(ckt, transient);
    const std::int32_t type = kDioType;
    const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    SolverWorker<B64> worker;
    worker.stride = 1;
    DIOload<B64>(&pairs, ckt, &worker);
    for (auto _ : state)
        DIOload<B64>(&pairs, ckt, &worker);
    state.SetItemsProcessed(state.iterations() * kDiodes);
    state.SetLabel(transient ? "transient" : "dc");
}

// The whole matrix load on 1 to 8 solver threads.
void BM_DiodeCircuitLoad(benchmark::State& state) {
    SolverGlobals<B64>& g = BenchGlobals(kWorkers);
    CKTcircuit<B64>* ckt = Circuit();
    const bool transient = state.range(1) != 0;
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    Settle(ckt, transient);
    CKTload(ckt); // the first clear sorts the element array
    for (auto _ : state)
        CKTload(ckt);
    state.SetItemsProcessed(state.iterations() * kDiodes);
    state.SetLabel(transient ? "transient" : "dc");
    PinThreads(g, 1);
}

} // namespace

BENCHMARK(BM_DiodeLoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DiodeCircuitLoad)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
