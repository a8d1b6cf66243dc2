// The BSIM4 MOSFET's load per Newton iteration: NMOS transistors
// "m_k d_k g_k 0 0 n90" of one 90 nm model with series-resistance nodes,
// gate tunnelling, GIDL and every charge, biased in saturation (drains at
// 1 V, gates at 1 V, the internal sources at ground); 10^5 of them, or the
// count TARVEX_BENCH_INSTANCES gives (10^4 for the smaller circuit). Measured
// as the device's own load slot on the calling thread (writing the matrix at
// once), and as the whole matrix load (clear, the parallel pass over the
// solver threads, the stamp lists applied) at 1, 2, 4 and 8 threads; once in a
// DC pass (currents only) and once in a transient pass (junction, overlap and
// intrinsic charges integrated as well). The rate is in transistors per
// second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_records.h"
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

const LoadBenchFamily kBsim4Bench{
    L"bsim4 mosfets",
    BenchInstances(100000),
    L".model n90 nmos level=54 toxe=2.05n toxp=1.4n toxm=2.05n vth0=0.397 k1=0.4 k2=0.01 lpe0=6.7e-8 "
    L"dvtp0=1e-10 dvtp1=0.1 ndep=1.8e18 ngate=2e20 xj=2.8e-8 u0=0.0547 ua=6e-10 ub=1.2e-18 vsat=1.1e5 "
    L"rdsw=150 voff=-0.13 nfactor=1.9 eta0=0.0049 pclm=0.06 pdiblc2=0.001 fprout=0.2 pdits=0.08 pditsd=0.23 "
    L"alpha0=0.074 beta0=30 agidl=1e-10 igcmod=1 igbmod=1 rsh=5 cgso=1.1e-10 cgdo=1.1e-10 cgbo=2.56e-11 "
    L"cgdl=2.653e-10 cgsl=2.653e-10 cjs=5e-4 cjsws=5e-10 cjswgs=3e-10 capmod=2",
    [](const std::wstring& n) {
        return L"m" + n + L" d" + n + L" g" + n +
               L" 0 0 n90 l=90n w=1u ad=0.1p as=0.1p pd=1.2u ps=1.2u nrd=1 nrs=1";
    },
    &BSIM4setup<B64>,
    &BSIM4temp<B64>,
    1.0,
    kBsim4Type,
    NodeVolts<BSIM4instance<B64>, decltype(kB4NodeSP)>({{kB4NodeSP, 0}})};

const bool kBsim4Registered = RegisterLoadBenchmarks("Bsim4", kBsim4Bench, &BSIM4load<B64>);

} // namespace
