// The load of the level 6 MOSFET per Newton iteration, as mos1_load_bench
// measures level 1: 10^5 NMOS transistors "m_k d_k g_k 0 0 mm" of one model
// with rd and rs (two internal nodes each), tox (Meyer gate charges), the
// square-root and linear body effects, the drain-voltage threshold shift,
// channel-length modulation and junction and overlap capacitances, biased in
// saturation (drains at 3 V, gates at 2 V, the internal sources at ground).
// Measured as the device's own load slot on the calling thread (writing the
// matrix at once), and as the whole matrix load at 1, 2, 4 and 8 threads; once
// in a DC pass and once in a transient pass. The rate is in transistors per
// second: its inverse is the time per instance and iteration.
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

#include <benchmark/benchmark.h>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

const LoadBenchFamily kMos6Bench = FetLoadFamily<MOS6instance<B64>>(
    L"level 6 mosfets",
    L".model mm nmos(level=6 vto=0.7 kv=1.8 nv=0.8 kc=4e-5 nc=1.3 tox=2e-8 gamma=0.4 gamma1=0.05 sigma=0.02 "
    L"phi=0.7 lambda0=0.03 lambda1=0.004 rd=20 rs=10 cbd=5f cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    L"l=1u w=10u", 100000, &MOS6setup<B64>, &MOS6temp<B64>, kMos6Type);

const bool kMos6Registered = RegisterLoadBenchmarks("Mos6", kMos6Bench, &MOS6load<B64>);

} // namespace
