// The VBIC transistor's load per Newton iteration: 5 * 10^4 NPNs
// "q_k c_k b_k 0 0 qv" of one model with all seven resistors (seven internal
// nodes each), the epi collector, Early effect, knee current, avalanche, the
// parasitic transistor and every charge, biased forward active (collectors at
// 3 V, bases at 0.65 V, the internal emitters at ground). Measured as the
// device's own load slot on the calling thread (writing the matrix at once),
// and as the whole matrix load (clear, the parallel pass over the solver
// threads, the stamp lists applied) at 1, 2, 4 and 8 threads; once in a DC pass
// (currents only) and once in a transient pass (the charges integrated as well).
// The rate is in transistors per second: its inverse is the time per instance
// and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/bipolar/vbic/vbic_records.h"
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

const LoadBenchFamily kVbicBench{
    L"vbic transistors",
    50000,
    L".model qv npn(level=9 rcx=10 rci=60 vo=2 gamm=2e-11 hrcf=2 rbx=10 rbi=40 re=2 rs=20 rbp=40 is=1e-16 "
    L"cje=100f cjc=50f qco=1e-14 cjep=20f cjcp=40f ibei=1e-18 iben=5e-15 ibci=2e-17 ibcn=5e-15 avc1=2 "
    L"avc2=15 isp=1e-15 ibeip=1e-19 ibenp=1e-15 ibcip=1e-18 ibcnp=1e-15 vef=50 ver=5 ikf=5m ikr=0.5m ikp=1m "
    L"tf=10p qtf=0.1 xtf=2 vtf=1 itf=10m tr=100p)",
    [](const std::wstring& n) { return L"q" + n + L" c" + n + L" b" + n + L" 0 0 qv"; },
    &VBICsetup<B64>,
    &VBICtemp<B64>,
    0.65,
    kVbicType,
    NodeVolts<VBICinstance<B64>, VbicNode>(
        {{kVbC, 3.0}, {kVbCX, 3.0}, {kVbCI, 3.0}, {kVbBP, 3.0}, {kVbEI, 0}, {kVbSI, 0}})};

const bool kVbicRegistered = RegisterLoadBenchmarks("Vbic", kVbicBench, &VBICload<B64>);

} // namespace
