/*
 * Builds a one-family device circuit and times its load, either through the device's own slot or
 * through the whole matrix load. Registration only stores callbacks; the first benchmark that runs
 * asks the family for its circuit, which parses the generated deck, sets the devices up and biases
 * the nodes. Each measurement then pins the thread counts, settles the state vectors in DC and
 * loops over the load. The families share one process-wide solver state, so thread counts set by
 * one measurement stay in force until they are pinned again.
 */
#include "load_bench_support.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/circuit_matrix.h"
#include "engine/circuit/matrix_passes.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/sized_alloc.h"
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

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tarvex::bench_support {

SolverGlobals<B64>& BenchGlobals(std::uint32_t workers) {
    static std::unique_ptr<SolverGlobalsUnion> globals = [workers] {
        auto made = std::make_unique<SolverGlobalsUnion>();
        SolverGlobals<B64>& g = *made;
        ResetRun(g);
        g.logFile = std::tmpfile();
        StartSolverThreads(g, workers);
        return made;
    }();
    return *globals;
}

void PinThreads(SolverGlobals<B64>& g, std::uint32_t n) {
    for (SolverThreadTiming& t : g.threadTimings) {
        t.Init(n);
        t.state = 0; // decided: no adaptive search while measuring
    }
}

// The order matters: setup counts the state slots the devices need, the state vectors are sized
// from that count, and only then does the temperature update run. Work is gathered and bound to
// the workers last, once the devices are complete.
CKTcircuit<B64>* PrepareLoadCircuit(SolverGlobals<B64>& g, Card* deck, const wchar_t* title, DeviceSetupFn setup,
                                    DeviceTempFn temp, double bias) {
    constexpr double kBoltzmannOverCharge = 8.617342301212761e-5;
    ParseFlatDeck<B64>(g, deck, title, nullptr, nullptr, L"");
    CKTcircuit<B64>* ckt = g.circuitDeck->circuit;
    ckt->matrix = spCreate(g, 0, 0);
    // Equal device and nominal temperatures, 300.15 K or 27 C, give a thermal voltage of about
    // 25.865 mV.
    ckt->temp = ckt->tnom = 300.15;
    ckt->CKTvt = ckt->temp * kBoltzmannOverCharge;
    int states = 0;
    setup(ckt->matrix, ckt, &states);
    for (auto& s : ckt->states)
        s.assign(static_cast<std::size_t>(states), 0.0);
    NIreinit(*ckt);
    temp(ckt);
    // The fill reaches only elements that already exist, so the vector must have its size by now.
    // Index 0 is ground and goes back to zero after it.
    std::fill(ckt->CKTrhsOld.begin(), ckt->CKTrhsOld.end(), bias);
    ckt->CKTrhsOld[0] = 0;
    GatherDeviceWork(g, CircuitDevices(ckt));
    BindWorkersToCircuit(g, ckt);
    return ckt;
}

void SetLoadPass(CKTcircuit<B64>* ckt, bool transient) {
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
    // Backward Euler takes dq/dt as CKTag[0] * q0 + CKTag[1] * q1; with a 1 ns step the factors
    // are 1e9 and -1e9.
    ckt->CKTag[0] = 1 / ckt->CKTdelta;
    ckt->CKTag[1] = -1 / ckt->CKTdelta;
}

void SettleLoad(CKTcircuit<B64>* ckt, bool transient) {
    SetLoadPass(ckt, false);
    CKTload(ckt);
    CKTload(ckt);
    // With the last time point equal to the present one, the two charge terms cancel at the
    // settled solution, so the transient pass starts without a charge step.
    if (transient) ckt->states[1] = ckt->states[0];
    SetLoadPass(ckt, transient);
}

namespace {

// The slot benchmarks' common frame: one thread, the pass settled, one warm-up
// call, then `once` per iteration.
template <class Body>
void MeasureSlot(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt, int instances, Body once) {
    const bool transient = state.range(0) != 0;
    PinThreads(g, 1);
    SettleLoad(ckt, transient);
    once();
    for (auto _ : state)
        once();
    state.SetItemsProcessed(state.iterations() * instances);
    state.SetLabel(transient ? "transient" : "dc");
}

} // namespace

void MeasureLoadSlot(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt, DeviceLoadSlotFn load,
                     const std::vector<DevicePair>& pairs, int instances) {
    SolverWorker<B64> worker;
    worker.stride = 1;
    MeasureSlot(state, g, ckt, instances, [&] { load(&pairs, ckt, &worker); });
}

void MeasureSerialLoadSlot(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt,
                           DeviceSerialLoadFn load, const std::vector<DevicePair>& pairs, int instances) {
    MeasureSlot(state, g, ckt, instances, [&] {
        for (const DevicePair& p : pairs)
            load(p.model, p.instance, ckt);
    });
}

void MeasureCircuitLoad(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt, int instances) {
    const bool transient = state.range(1) != 0;
    PinThreads(g, static_cast<std::uint32_t>(state.range(0)));
    SettleLoad(ckt, transient);
    CKTload(ckt); // the first clear sorts the element array
    for (auto _ : state)
        CKTload(ckt);
    state.SetItemsProcessed(state.iterations() * instances);
    state.SetLabel(transient ? "transient" : "dc");
    // The state outlives this benchmark, so the last thread count is not left behind for the next
    // user.
    PinThreads(g, 1);
}

DeckBuilder::DeckBuilder(const wchar_t* title) : m_head(NewCard(SizedWcsdup(title), 1, 0, 0)), m_last(m_head) {}

void DeckBuilder::Add(const std::wstring& text) {
    m_last->next = NewCard(SizedWcsdup(text.c_str()), ++m_line, 0, 0);
    m_last = m_last->next;
}

Card* RepeatedInstanceDeck(const wchar_t* title, const std::wstring& model, int count,
                           const std::function<std::wstring(const std::wstring& k)>& line) {
    DeckBuilder deck(title);
    deck.Add(model);
    for (int k = 0; k < count; ++k) deck.Add(line(std::to_wstring(k)));
    deck.Add(L".end");
    return deck.Head();
}

// Unset, "abc", "0" and "-5" all end at the fallback, while "200" gives 200.
int BenchInstances(int fallback) {
    const char* text = std::getenv("TARVEX_BENCH_INSTANCES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// The cached pointer is set only after every node has been placed, so later calls return the
// biased circuit without moving nodes again.
CKTcircuit<B64>* LoadBenchFamily::Circuit() const {
    if (made) return made;
    CKTcircuit<B64>* ckt = PrepareLoadCircuit(Globals(), RepeatedInstanceDeck(title, model, instances, line),
                                              title, setup, temp, bias);
    gathered = CircuitDevices(ckt).GatherPairs(&deviceType, 1);
    if (place)
        for (const DevicePair& p : gathered)
            place(ckt, p);
    made = ckt;
    return made;
}

const std::vector<DevicePair>& LoadBenchFamily::Pairs() const {
    Circuit();
    return gathered;
}

// Arguments may be evaluated in either order; Pairs() makes the circuit itself if needed, so both
// orders work.
void LoadBenchFamily::Slot(benchmark::State& state, DeviceLoadSlotFn load) const {
    MeasureLoadSlot(state, Globals(), Circuit(), load, Pairs(), instances);
}

void LoadBenchFamily::SerialSlot(benchmark::State& state, DeviceSerialLoadFn load) const {
    MeasureSerialLoadSlot(state, Globals(), Circuit(), load, Pairs(), instances);
}

void LoadBenchFamily::Whole(benchmark::State& state) const {
    MeasureCircuitLoad(state, Globals(), Circuit(), instances);
}

bool RegisterLoadBenchmarks(const std::string& name, std::function<void(benchmark::State&)> slot,
                            std::function<void(benchmark::State&)> whole,
                            std::initializer_list<std::int64_t> threads, const std::string& tag) {
    benchmark::RegisterBenchmark(("BM_" + name + "LoadSlot" + tag).c_str(), std::move(slot))
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    // The product puts the thread count in range(0) and the pass in range(1), as
    // MeasureCircuitLoad reads them; four thread counts give eight runs. Real time is used because
    // the calling thread's CPU time would miss work done on the solver threads.
    benchmark::RegisterBenchmark(("BM_" + name + "CircuitLoad" + tag).c_str(), std::move(whole))
        ->ArgsProduct({std::vector<std::int64_t>(threads), {0, 1}})
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    return true;
}

bool RegisterLoadBenchmarks(const std::string& name, const LoadBenchFamily& family, DeviceLoadSlotFn load,
                            std::initializer_list<std::int64_t> threads, const std::string& tag) {
    // The callbacks keep a reference to the family, so it must outlive the benchmark run, as a
    // namespace-scope constant does. Nothing is parsed here, which lets registration happen before
    // main installs the engine.
    return RegisterLoadBenchmarks(
        name, [&family, load](benchmark::State& state) { family.Slot(state, load); },
        [&family](benchmark::State& state) { family.Whole(state); }, threads, tag);
}

} // namespace tarvex::bench_support
