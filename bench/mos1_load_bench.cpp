// The level 1 MOSFET's load per Newton iteration: 10^5 NMOS transistors
// "m_k d_k g_k 0 0 mm" of one model with rd and rs (two internal nodes each),
// tox (intrinsic charges), gamma, lambda, cbd, cbs and the three overlaps,
// biased in saturation (drains at 3 V, gates at 2 V, the internal sources at
// ground). Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the
// parallel pass over the solver threads, the stamp lists applied) at 1, 2, 4
// and 8 threads; once in a DC pass (currents only) and once in a transient
// pass (junction and intrinsic charges integrated as well). The rate is in
// transistors per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr std::uint32_t kWorkers = 8;
constexpr int kTransistors = 100000;

Card* TransistorDeck() {
    DeckBuilder deck(L"level 1 mosfets");
    deck.Add(L".model mm nmos(level=1 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 lambda=0.02 rd=20 rs=10 "
             L"cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)");
    for (int k = 0; k < kTransistors; ++k) {
        const std::wstring n = std::to_wstring(k);
        deck.Add(L"m" + n + L" d" + n + L" g" + n + L" 0 0 mm l=1u w=10u");
    }
    deck.Add(L".end");
    return deck.Head();
}

const std::vector<DevicePair>& Pairs(CKTcircuit<B64>* ckt) {
    static const std::int32_t type = kMos1Type;
    static const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    return pairs;
}

CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit = [] {
        CKTcircuit<B64>* ckt = PrepareLoadCircuit(BenchGlobals(kWorkers), TransistorDeck(),
                                                  L"level 1 mosfets", &MOS1setup<B64>, &MOS1temp<B64>, 2.0);
        for (const DevicePair& p : Pairs(ckt)) {
            const auto* m = static_cast<const MOS1instance<B64>*>(p.instance);
            ckt->CKTrhsOld[static_cast<std::size_t>(m->DNode())] = 3.0;
            ckt->CKTrhsOld[static_cast<std::size_t>(m->DNodePrime())] = 3.0;
            ckt->CKTrhsOld[static_cast<std::size_t>(m->SNodePrime())] = 0;
        }
        return ckt;
    }();
    return circuit;
}

// The load slot over every instance on this thread.
void BM_Mos1LoadSlot(benchmark::State& state) {
    CKTcircuit<B64>* ckt = Circuit();
    MeasureLoadSlot(state, BenchGlobals(kWorkers), ckt, &MOS1load<B64>, Pairs(ckt), kTransistors);
}

// The whole matrix load on 1 to 8 solver threads.
void BM_Mos1CircuitLoad(benchmark::State& state) {
    MeasureCircuitLoad(state, BenchGlobals(kWorkers), Circuit(), kTransistors);
}

} // namespace

BENCHMARK(BM_Mos1LoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Mos1CircuitLoad)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
