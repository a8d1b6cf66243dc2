// What the load benchmarks share: one solver state with its worker threads
// started once, thread counts pinned while measuring, a deck built card by card,
// and a device family's circuit with its two benchmarks.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_work.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {
class State;
}

namespace tarvex {
class Card;
template <class T> struct MatrixFrame;
template <class T> struct SolverWorker;
class GENmodel;
class GENinstance;
} // namespace tarvex

namespace tarvex::bench_support {

using B64 = solver_traits::Binary64T;

// The process's solver state with `workers` solver threads (the first call decides).
SolverGlobals<B64>& BenchGlobals(std::uint32_t workers);
// Fixes every thread count at n: no adaptive search moves it while measuring.
void PinThreads(SolverGlobals<B64>& g, std::uint32_t n);

// A device family's set-up and temperature update, as the circuit set-up calls them.
using DeviceSetupFn = void (*)(MatrixFrame<B64>*, CKTcircuit<B64>*, int*);
using DeviceTempFn = void (*)(CKTcircuit<B64>*);

// The deck parsed, its one device family set up and brought to 27 C, the
// solution vector filled with `bias` on every node but ground, and the device
// work gathered for the solver threads. The caller may move nodes afterwards.
CKTcircuit<B64>* PrepareLoadCircuit(SolverGlobals<B64>& g, Card* deck, const wchar_t* title, DeviceSetupFn setup,
                                    DeviceTempFn temp, double bias);

// DC: the operating point's Newton pass. Transient: a backward-Euler step of
// 1 ns after the same solution was the last time point.
void SetLoadPass(CKTcircuit<B64>* ckt, bool transient);
// Loads twice in DC so that the junction voltages in the state vector match the
// solution (no limiting while measuring); the transient then starts from there.
void SettleLoad(CKTcircuit<B64>* ckt, bool transient);

// A device family's parallel load slot.
using DeviceLoadSlotFn = void (*)(const std::vector<DevicePair>*, CKTcircuit<B64>*, SolverWorker<B64>*);

// The benchmark bodies every load benchmark runs; state.range(0) (slot) or
// state.range(1) (whole load) is 1 for the transient pass, and the whole load's
// state.range(0) is the thread count. `instances` counts the items processed.
// The slot runs over `pairs` on the calling thread, writing the matrix at once;
// the whole load is the clear, the parallel pass and the stamp lists applied.
void MeasureLoadSlot(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt, DeviceLoadSlotFn load,
                     const std::vector<DevicePair>& pairs, int instances);
// A device family's serial load slot (called pair by pair on the simulation thread).
using DeviceSerialLoadFn = void (*)(GENmodel*, GENinstance*, CKTcircuit<B64>*);
void MeasureSerialLoadSlot(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt,
                           DeviceSerialLoadFn load, const std::vector<DevicePair>& pairs, int instances);
void MeasureCircuitLoad(benchmark::State& state, SolverGlobals<B64>& g, CKTcircuit<B64>* ckt, int instances);

// A deck: the title card, then each Add'ed line.
class DeckBuilder {
public:
    explicit DeckBuilder(const wchar_t* title);
    void Add(const std::wstring& text);
    Card* Head() const { return m_head; }

private:
    Card* m_head;
    Card* m_last;
    int m_line = 1;
};

// A deck of one model card and `count` instance cards, line(k) the k-th (k from 0).
Card* RepeatedInstanceDeck(const wchar_t* title, const std::wstring& model, int count,
                           const std::function<std::wstring(const std::wstring& k)>& line);

// The instance count of a benchmark: TARVEX_BENCH_INSTANCES when it is a
// positive number, else `fallback`.
int BenchInstances(int fallback);

// One device family's benchmark circuit, made on first use: the deck of `model`
// and `instances` cards `line` (RepeatedInstanceDeck) parsed and prepared at
// `bias` (PrepareLoadCircuit) on the process's solver state with `workers`
// threads, the family's pairs gathered, then `place` (when given) called on
// every pair to move that instance's own nodes.
struct LoadBenchFamily {
    const wchar_t* title;
    int instances;
    std::wstring model;
    std::function<std::wstring(const std::wstring& k)> line;
    DeviceSetupFn setup;
    DeviceTempFn temp;
    double bias;
    std::int32_t deviceType;
    std::function<void(CKTcircuit<B64>*, const DevicePair&)> place = {};
    std::uint32_t workers = 8;

    CKTcircuit<B64>* Circuit() const;
    const std::vector<DevicePair>& Pairs() const;
    SolverGlobals<B64>& Globals() const { return BenchGlobals(workers); }
    // MeasureLoadSlot, MeasureSerialLoadSlot and MeasureCircuitLoad on this circuit.
    void Slot(benchmark::State& state, DeviceLoadSlotFn load) const;
    void SerialSlot(benchmark::State& state, DeviceSerialLoadFn load) const;
    void Whole(benchmark::State& state) const;

    mutable CKTcircuit<B64>* made = nullptr;
    mutable std::vector<DevicePair> gathered = {};
};

// A family's place step that sets each listed node of an instance (its Node(k)),
// in the order given, to its volts.
template <class Instance, class Slot>
std::function<void(CKTcircuit<B64>*, const DevicePair&)>
NodeVolts(std::vector<std::pair<Slot, double>> volts) {
    return [volts](CKTcircuit<B64>* ckt, const DevicePair& p) {
        const auto* instance = static_cast<const Instance*>(p.instance);
        for (const auto& [slot, v] : volts)
            ckt->CKTrhsOld[static_cast<std::size_t>(instance->Node(slot))] = v;
    };
}

// A family's two benchmarks, in microseconds of real time: "BM_<name>LoadSlot<tag>"
// (arguments 0, DC, and 1, transient) and "BM_<name>CircuitLoad<tag>" over each
// of `threads` in both passes. Returns true, for a namespace-scope registration.
bool RegisterLoadBenchmarks(const std::string& name, std::function<void(benchmark::State&)> slot,
                            std::function<void(benchmark::State&)> whole,
                            std::initializer_list<std::int64_t> threads = {1, 2, 4, 8},
                            const std::string& tag = "");
// The same for a family whose slot is its parallel load slot `load`.
bool RegisterLoadBenchmarks(const std::string& name, const LoadBenchFamily& family, DeviceLoadSlotFn load,
                            std::initializer_list<std::int64_t> threads = {1, 2, 4, 8},
                            const std::string& tag = "");

} // namespace tarvex::bench_support
