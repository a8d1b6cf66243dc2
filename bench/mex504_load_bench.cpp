// The Mextram transistor's load per Newton iteration: 10^4 NPNs "q_k c_k b_k 0 0 qm"
// of one model with every series resistance (seven internal nodes each), the
// extended avalanche, the Zener current, the substrate transistor and the overlap
// capacitances, biased forward active (collector side at 3 V, base side at 0.75 V,
// the internal emitter at ground). Measured as the device's load slot on the calling
// thread (it stamps nothing), as that slot followed by the serial stamping pass, and
// as the whole matrix load (clear, the parallel pass over the solver threads, then
// the stamping pass) at 1 and 2 threads; once in a DC pass (currents only) and once
// in a transient pass (the charges integrated as well). The rate is in transistors
// per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/bipolar/mex504/mex504_records.h"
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

const LoadBenchFamily kMexBench{
    L"mextram transistors",
    10000,
    L".model qm npn(level=504 exavl=1 izeb=1e-12 xrec=0.2 rcblx=3 rcbli=4 cbeo=3e-15 cbco=4e-15 iss=5e-17 "
    L"iks=1e-4 cjs=1e-13 kavl=1)",
    [](const std::wstring& n) { return L"q" + n + L" c" + n + L" b" + n + L" 0 0 qm"; },
    &MEX504setup<B64>,
    &MEX504temp<B64>,
    0.75,
    kMex504Type,
    NodeVolts<MEX504instance<B64>, Mex504Node>(
        {{kMxC, 3.0}, {kMxC3, 3.0}, {kMxC4, 3.0}, {kMxC1, 3.0}, {kMxC2, 2.5}, {kMxE1, 0}}),
    2};

// The load slot (no stamps), and the whole matrix load on 1 and 2 solver threads.
const bool kMexRegistered = RegisterLoadBenchmarks("Mex504", kMexBench, &MEX504load<B64>, {1, 2});

// The load slot and the stamping pass, both on this thread.
void MexLoadAndStamp(const std::vector<DevicePair>* pairs, CKTcircuit<B64>* ckt, SolverWorker<B64>* worker) {
    MEX504load<B64>(pairs, ckt, worker);
    MEX504stamp<B64>(ckt);
}
void BM_Mex504LoadAndStamp(benchmark::State& state) {
    kMexBench.Slot(state, &MexLoadAndStamp);
}

} // namespace

BENCHMARK(BM_Mex504LoadAndStamp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
