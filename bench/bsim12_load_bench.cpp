// The BSIM1 and BSIM2 loads per Newton iteration: 10^4 NMOS transistors of the
// n cards of the reference decks (series resistances through rsh, junction
// capacitances from the given areas), biased in saturation. Measured as each
// model's own load slot on the calling thread and as the whole matrix load at
// 1, 2, 4 and 8 threads, once in a DC pass and once in a transient pass (with
// the charges). The rate is in transistors per second: its inverse is the
// time per instance and iteration.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

#include <benchmark/benchmark.h>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr const wchar_t* kB1BenchModel =
    L".model mm nmos level=4 vfb=-0.8 lvfb=0.04 wvfb=-0.02 phi=0.75 k1=1.0 lk1=-0.1 wk1=0.02 k2=0.05 "
    L"lk2=0.01 eta=0.01 leta=0.005 x2e=-0.005 x3e=0.001 lx3e=0.0005 dl=0.2 dw=0.3 muz=600 x2mz=5 mus=700 "
    L"lmus=-50 x2ms=-5 x3ms=10 lx3ms=2 u0=0.05 lu0=0.02 x2u0=-0.005 u1=0.1 lu1=0.05 x2u1=-0.01 x3u1=0.01 "
    L"n0=1.2 ln0=0.1 nb=0.3 nd=0.02 tox=0.025 vdd=5 xpart=1 rsh=20 js=1e-4 pb=0.8 mj=0.5 pbsw=0.9 "
    L"mjsw=0.33 cj=3e-4 cjsw=3e-10 cgso=3e-10 cgdo=3e-10 cgbo=4e-10";
constexpr const wchar_t* kB2BenchModel =
    L".model mm nmos level=5 vfb=-0.9 lvfb=0.05 wvfb=-0.02 phi=0.8 k1=1.0 lk1=-0.08 wk1=0.03 k2=0.03 "
    L"lk2=0.01 eta0=0.005 leta0=0.004 etab=-0.002 dl=0.2 dw=0.3 mu0=500 mu0b=2 mus0=600 lmus0=-40 musb=-5 "
    L"mu20=1.5 mu2b=0.1 mu2g=0.05 mu30=8 lmu30=-2 mu3b=-0.5 mu3g=-0.4 mu40=-0.3 mu4b=0.02 mu4g=0.03 "
    L"ua0=0.15 lua0=0.02 uab=-0.01 ub0=0.01 ubb=0.001 u10=0.05 lu10=0.05 u1b=-0.005 u1d=0.3 n0=1.3 ln0=0.1 "
    L"nb=0.4 nd=0.05 vof0=1.5 vofb=-0.05 vofd=0.01 ai0=0.5 lai0=0.2 aib=0.05 bi0=20 lbi0=5 bib=0.5 "
    L"vghigh=0.2 vglow=-0.15 tox=0.02 vdd=5 vgg=5 vbb=-5 rsh=20 js=1e-4 pb=0.8 mj=0.5 pbsw=0.9 mjsw=0.33 "
    L"cj=3e-4 cjsw=3e-10 cgso=3e-10 cgdo=3e-10 cgbo=4e-10";
constexpr const wchar_t* kBsim12BenchGeometry = L"l=1.2u w=4u ad=8p as=8p pd=12u ps=12u";

constexpr int kBsim12BenchTransistors = 10000;

// The solver state holds one circuit at a time: each model is measured whole
// before the next one is made.
const LoadBenchFamily kB1Bench =
    FetLoadFamily<B1instance<B64>>(L"bsim1 mosfets", kB1BenchModel, kBsim12BenchGeometry,
                                   kBsim12BenchTransistors, &B1setup<B64>, &B1temp<B64>, kB1Type);
const LoadBenchFamily kB2Bench =
    FetLoadFamily<B2instance<B64>>(L"bsim2 mosfets", kB2BenchModel, kBsim12BenchGeometry,
                                   kBsim12BenchTransistors, &B2setup<B64>, &B2temp<B64>, kB2Type);

const bool kB1Registered = RegisterLoadBenchmarks(
    "Bsim1", kB1Bench, &Bsim12Load<B64, B1model<B64>, &B1evaluate<B64>>, {1, 2, 4, 8}, "<10000>");
const bool kB2Registered = RegisterLoadBenchmarks(
    "Bsim2", kB2Bench, &Bsim12Load<B64, B2model<B64>, &B2evaluate<B64>>, {1, 2, 4, 8}, "<10000>");

} // namespace
