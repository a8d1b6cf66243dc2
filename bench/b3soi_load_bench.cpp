// The B3SOI transistor's load per Newton iteration: floating-body NMOS
// transistors "m_k d_k g_k 0 0 soi" of one thin-film model with series
// resistances and every body-current mechanism, biased in saturation (drains
// at 1.5 V, gates at 1.2 V, bodies 0.3 V above the internal sources at
// ground); 10^4 of them, or the count TARVEX_BENCH_INSTANCES gives. Measured as
// the device's own load slot on the calling thread, and as the whole matrix
// load at 1, 2, 4 and 8 threads; once in a DC pass (currents only) and once in
// a transient pass (the charges integrated as well). The rate is in
// transistors per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/b3soi/b3soi/b3soi_records.h"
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

const LoadBenchFamily kB3soiBench{
    L"b3soi mosfets",
    BenchInstances(10000),
    L".model soi nmos level=9 tox=5e-9 tsi=1e-7 tbox=2e-7 nch=6e17 k1=0.5 k2=0.01 vth0=0.42 u0=0.04 rdsw=200 "
    L"alpha0=1e-7 beta0=0.05 beta1=0.2 beta2=0.1 vdsatii0=0.8 agidl=1e-12 bgidl=2e9 isbjt=1e-6 isdif=1e-7 "
    L"isrec=1e-5 istun=1e-5 cgso=3e-10 cgdo=3e-10 cjswg=1e-10 tt=1e-11 capmod=2 rsh=4",
    [](const std::wstring& n) {
        return L"m" + n + L" d" + n + L" g" + n + L" 0 0 soi l=0.35u w=5u nrd=1 nrs=1";
    },
    &B3SOIsetup<B64>,
    &B3SOItemp<B64>,
    1.0,
    kB3soiType,
    NodeVolts<B3SOIinstance<B64>, decltype(kSoiSP)>(
        {{kSoiSP, 0}, {kSoiD, 1.5}, {kSoiDP, 1.5}, {kSoiGE, 1.2}, {kSoiB, 0.3}})};

const bool kB3soiRegistered = RegisterLoadBenchmarks("B3soi", kB3soiBench, &B3SOIload<B64>);

} // namespace
