// The load of the EKV MOSFET per Newton iteration, as mos1_load_bench measures
// level 1: 10^5 NMOS transistors "m_k d_k g_k 0 0 mm" of one model with rd and
// rs (two internal nodes each), the charge relation, velocity saturation,
// channel-length modulation, the short- and narrow-channel terms, the reverse
// short-channel effect, impact ionization and junction and overlap
// capacitances, biased in saturation (drains at 3 V, gates at 2 V, the
// internal sources at ground). Measured as the device's own load slot on the
// calling thread (writing the matrix at once), and as the whole matrix load at
// 1, 2, 4 and 8 threads; once in a DC pass and once in a transient pass (with
// the charge-based gate capacitances). The rate is in transistors per second:
// its inverse is the time per instance and iteration.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

#include <benchmark/benchmark.h>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

const LoadBenchFamily kEkvBench = FetLoadFamily<EKVinstance<B64>>(
    L"ekv mosfets",
    L".model mm nmos(level=12 vto=0.55 kp=1.2e-4 gamma=0.7 phi=0.75 cox=3e-3 xj=0.15u ucrit=3e6 lambda=0.3 "
    L"weta=0.2 leta=0.3 iba=2e8 ibb=2.5e8 q0=2e-5 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    L"l=1u w=10u", 100000, &EKVsetup<B64>, &EKVtemperature<B64>, kEkvType);

const bool kEkvRegistered = RegisterLoadBenchmarks("Ekv", kEkvBench, &EKVload<B64>);

} // namespace
