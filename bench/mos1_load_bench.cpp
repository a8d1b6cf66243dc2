// The level 1 MOSFET's load per Newton iteration: 10^5 NMOS transistors
// "m_k d_k g_k 0 0 mm" of one model with rd and rs (two internal nodes each),
// tox (intrinsic charges), gamma, lambda, cbd, cbs and the three overlaps,
// biased in saturation (drains at 3 V, gates at 2 V, the internal sources at
// ground). Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the
// parallel pass over the solver threads, the stamp lists applied) at 1, 2, 4
// and 8 threads; once in a DC pass (currents only) and once in a transient
// pass (junction and intrinsic charges integrated as well). The rate is in
// transistors per second: its inverse is the time per instance and iteration.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

const LoadBenchFamily kMos1Bench = FetLoadFamily<MOS1instance<B64>>(
    L"level 1 mosfets",
    L".model mm nmos(level=1 vto=0.7 kp=5e-5 tox=2e-8 gamma=0.4 phi=0.7 lambda=0.02 rd=20 rs=10 cbd=5f "
    L"cbs=5f cgso=0.3n cgdo=0.3n cgbo=0.1n)",
    L"l=1u w=10u", 100000, &MOS1setup<B64>, &MOS1temp<B64>, kMos1Type);

const bool kMos1Registered = RegisterLoadBenchmarks("Mos1", kMos1Bench, &MOS1load<B64>);

} // namespace
