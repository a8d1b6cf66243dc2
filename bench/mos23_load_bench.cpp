// The load of the MOSFET levels 2 and 3 per Newton iteration, as
// mos1_load_bench measures level 1: 10^5 NMOS transistors "m_k d_k g_k 0 0 mm"
// of one model with rd and rs (two internal nodes each), tox (intrinsic
// charges), the body effect, junction and overlap capacitances and each
// level's short-channel terms (level 2: nsub, xj, delta, vmax with its quartic,
// nfs; level 3: nsub, xj, delta, theta, eta, kappa, vmax, nfs), biased in
// saturation (drains at 3 V, gates at 2 V, the internal sources at ground).
// Measured as the device's own load slot on the calling thread (writing the
// matrix at once), and as the whole matrix load at 1, 2, 4 and 8 threads; once
// in a DC pass and once in a transient pass. The rate is in transistors per
// second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos3/mos3_device.h"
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

constexpr std::uint32_t kMos23Workers = 8;
constexpr int kMos23Transistors = 100000;

// One level's circuit, made on first use: its deck's model, the level's slots.
template <class I> struct Mos23Bench {
    const wchar_t* title;
    const wchar_t* model;
    void (*setup)(MatrixFrame<B64>*, CKTcircuit<B64>*, int*);
    void (*temp)(CKTcircuit<B64>*);
    void (*load)(const std::vector<DevicePair>*, CKTcircuit<B64>*, SolverWorker<B64>*);

    CKTcircuit<B64>* Circuit() const {
        static CKTcircuit<B64>* circuit = [this] {
            DeckBuilder deck(title);
            deck.Add(model);
            for (int k = 0; k < kMos23Transistors; ++k) {
                const std::wstring n = std::to_wstring(k);
                deck.Add(L"m" + n + L" d" + n + L" g" + n + L" 0 0 mm l=1u w=10u");
            }
            deck.Add(L".end");
            CKTcircuit<B64>* ckt =
                PrepareLoadCircuit(BenchGlobals(kMos23Workers), deck.Head(), title, setup, temp, 2.0);
            for (const DevicePair& p : Pairs(ckt)) {
                const auto* m = static_cast<const I*>(p.instance);
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNode())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNodePrime())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->SNodePrime())] = 0;
            }
            return ckt;
        }();
        return circuit;
    }
    static const std::vector<DevicePair>& Pairs(CKTcircuit<B64>* ckt) {
        static const std::int32_t type = ModelTypeIndex<typename I::Model>::value;
        static const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&type, 1);
        return pairs;
    }
    void Slot(benchmark::State& state) const {
        CKTcircuit<B64>* ckt = Circuit();
        MeasureLoadSlot(state, BenchGlobals(kMos23Workers), ckt, load, Pairs(ckt), kMos23Transistors);
    }
    void Whole(benchmark::State& state) const {
        MeasureCircuitLoad(state, BenchGlobals(kMos23Workers), Circuit(), kMos23Transistors);
    }
};

const Mos23Bench<MOS2instance<B64>> kMos2Bench{
    L"level 2 mosfets",
    L".model mm nmos(level=2 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 nsub=1e16 xj=0.2u delta=0.3 vmax=1e5 "
    L"nfs=1e11 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    &MOS2setup<B64>, &MOS2temp<B64>, &MOS2load<B64>};
const Mos23Bench<MOS3instance<B64>> kMos3Bench{
    L"level 3 mosfets",
    L".model mm nmos(level=3 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 nsub=1e16 xj=0.2u delta=0.3 theta=0.1 "
    L"eta=0.1 kappa=0.3 vmax=1.5e5 nfs=1e11 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    &MOS3setup<B64>, &MOS3temp<B64>, &MOS3load<B64>};

void BM_Mos2LoadSlot(benchmark::State& state) { kMos2Bench.Slot(state); }
void BM_Mos2CircuitLoad(benchmark::State& state) { kMos2Bench.Whole(state); }
void BM_Mos3LoadSlot(benchmark::State& state) { kMos3Bench.Slot(state); }
void BM_Mos3CircuitLoad(benchmark::State& state) { kMos3Bench.Whole(state); }

} // namespace

BENCHMARK(BM_Mos2LoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Mos2CircuitLoad)->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Mos3LoadSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Mos3CircuitLoad)->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();
