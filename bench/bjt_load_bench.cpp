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

const LoadBenchFamily kBjtBench{
    L"bipolar transistors",
    100000,
    L".model qm npn(is=1e-16 bf=120 vaf=60 ikf=20m ise=5e-15 ne=1.6 br=3 rb=100 rc=15 re=2 cje=1p cjc=0.6p "
    L"tf=0.2n)",
    [](const std::wstring& n) { return L"q" + n + L" c" + n + L" b" + n + L" 0 qm"; },
    &BJTsetup<B64>,
    &BJTtemp<B64>,
    0.65,
    kBjtType,
    [](CKTcircuit<B64>* ckt, const DevicePair& p) {
        const auto* q = static_cast<const BJTinstance<B64>*>(p.instance);
        ckt->CKTrhsOld[q->colNode] = ckt->CKTrhsOld[q->colPrimeNode] = 3.0;
        ckt->CKTrhsOld[q->emitPrimeNode] = 0;
    }};

const bool kBjtRegistered = RegisterLoadBenchmarks("Bjt", kBjtBench, &BJTload<B64>);

} // namespace
