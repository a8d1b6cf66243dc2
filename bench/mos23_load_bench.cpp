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
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

#include <benchmark/benchmark.h>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr int kMos23Transistors = 100000;

const LoadBenchFamily kMos2Bench = FetLoadFamily<MOS2instance<B64>>(
    L"level 2 mosfets",
    L".model mm nmos(level=2 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 nsub=1e16 xj=0.2u delta=0.3 vmax=1e5 "
    L"nfs=1e11 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    L"l=1u w=10u", kMos23Transistors, &MOS2setup<B64>, &MOS2temp<B64>, kMos2Type);
const LoadBenchFamily kMos3Bench = FetLoadFamily<MOS3instance<B64>>(
    L"level 3 mosfets",
    L".model mm nmos(level=3 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 nsub=1e16 xj=0.2u delta=0.3 "
    L"theta=0.1 "
    L"eta=0.1 kappa=0.3 vmax=1.5e5 nfs=1e11 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    L"l=1u w=10u", kMos23Transistors, &MOS3setup<B64>, &MOS3temp<B64>, kMos3Type);

const bool kMos2Registered = RegisterLoadBenchmarks("Mos2", kMos2Bench, &MOS2load<B64>);
const bool kMos3Registered = RegisterLoadBenchmarks("Mos3", kMos3Bench, &MOS3load<B64>);

} // namespace
