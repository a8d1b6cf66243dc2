// The HiSIM-HV load per Newton iteration: 10^4 n-channel high-voltage devices
// "m_k d_k g_k 0 0 hv" of one model with drift resistances (each with its
// internal drain and source), at an on-state operating point (drain 10 V,
// gate 3 V, the internal nodes at the terminals). HiSIM-HV loads serially on
// the simulation thread, so this is the device's serial load slot over the
// first 10^3 and over all 10^4 instances, in a DC and in a transient pass
// (charges integrated too). The rate is in devices per second: its inverse is
// the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

const LoadBenchFamily kHsmhvBench{
    L"high-voltage mosfets",
    10000,
    L".model hv nmos level=73 version=1.2 corsrd=1 rd=3e-2 rs=3e-3 rdvd=3e-2",
    [](const std::wstring& k) { return L"m" + k + L" d" + k + L" g" + k + L" 0 0 hv l=2u w=100u"; },
    &HSMHVsetup<B64>,
    &HSMHVtemp<B64>,
    0.0,
    kHsmhvType,
    [](CKTcircuit<B64>* ckt, const DevicePair& p) {
        const auto& n = static_cast<const HSMHVinstance<B64>*>(p.instance)->nodes;
        const auto set = [&](HsmhvNode cell, double v) {
            ckt->CKTrhsOld[static_cast<std::size_t>(n[cell])] = v;
        };
        set(kHnD, 10);
        set(kHnDp, 10);
        set(kHnG, 3);
    },
    1};

// state.range(0): 1 for the transient pass; state.range(1): the number of instances loaded.
void BM_HsmhvLoadSlot(benchmark::State& state) {
    const std::vector<DevicePair>& all = kHsmhvBench.Pairs();
    const std::vector<DevicePair> first(all.begin(), all.begin() + state.range(1));
    MeasureSerialLoadSlot(state, kHsmhvBench.Globals(), kHsmhvBench.Circuit(), &HSMHVload<B64>, first,
                          static_cast<int>(state.range(1)));
}

} // namespace

BENCHMARK(BM_HsmhvLoadSlot)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
