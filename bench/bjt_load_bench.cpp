// The Gummel-Poon transistor's load per Newton iteration: 10^5 NPNs
// "q_k c_k b_k 0 qm" of one model with rb, rc, re (three internal nodes each),
// cje, cjc, tf, vaf, ikf and ise, biased forward active (collectors at 3 V, bases
// at 0.65 V, the internal emitters at ground). Measured as the device's own
// load slot on the calling thread (writing the matrix at once), and as the
// whole matrix load (clear, the parallel pass over the solver threads, the
// stamp lists applied) at 1, 2, 4 and 8 threads; once in a DC pass (currents
// only) and once in a transient pass (the junction, diffusion and substrate
// charges integrated as well). The rate is in transistors per second: its
// inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_records.h"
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
    return RepeatedInstanceDeck(
        L"bipolar transistors",
        L".model qm npn(is=1e-16 bf=120 vaf=60 ikf=20m ise=5e-15 ne=1.6 br=3 rb=100 rc=15 re=2 cje=1p cjc=0.6p "
        L"tf=0.2n)",
        kTransistors, [](const std::wstring& n) { return L"q" + n + L" c" + n + L" b" + n + L" 0 qm"; });
}

const std::vector<DevicePair>& Pairs(CKTcircuit<B64>* ckt) {
    static const std::int32_t type = kBjtType;
    static const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
    return pairs;
}

CKTcircuit<B64>* Circuit() {
    static CKTcircuit<B64>* circuit = [] {
        CKTcircuit<B64>* ckt = PrepareLoadCircuit(BenchGlobals(kWorkers), TransistorDeck(), L"bipolar transistors",
                                                  &BJTsetup<B64>, &BJTtemp<B64>, 0.65);
        for (const DevicePair& p : Pairs(ckt)) {
            const auto* q = static_cast<const BJTinstance<B64>*>(p.instance);
            ckt->CKTrhsOld[q->colNode] = ckt->CKTrhsOld[q->colPrimeNode] = 3.0;
            ckt->CKTrhsOld[q->emitPrimeNode] = 0;
        }
        return ckt;
    }();
    return circuit;
}

// The load slot over every instance on this thread.
void BM_BjtLoadSlot(benchmark::State& state) {
    CKTcircuit<B64>* ckt = Circuit();
    MeasureLoadSlot(state, BenchGlobals(kWorkers), ckt, &BJTload<B64>, Pairs(ckt), kTransistors);
}

// The whole matrix load on 1 to 8 solver threads.
void BM_BjtCircuitLoad(benchmark::State& state) {
    MeasureCircuitLoad(state, BenchGlobals(kWorkers), Circuit(), kTransistors);
}

} // namespace

BENCHMARK(BM_BjtLoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BjtCircuitLoad)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
