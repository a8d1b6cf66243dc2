// The BSIM3 load per Newton iteration: 10^4 and 10^5 NMOS transistors of the
// 0.35 um card of the reference decks (capmod 3 charges, source and drain
// resistances through rsh and nrd/nrs, junction capacitances from the given
// areas), biased in saturation. Measured as the model's own load slot on the
// calling thread and as the whole matrix load at 1, 2, 4 and 8 threads, once in
// a DC pass and once in a transient pass. The rate is in transistors per second:
// its inverse is the time per instance and iteration.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_records.h"
#include "engine/netlist/models/model_types.h"

#include "fet_load_bench.h"

#include <benchmark/benchmark.h>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

constexpr const wchar_t* kBsim3BenchModel =
    L".model mm nmos level=49 version=3.3.0 tox=7.6e-9 toxm=7.6e-9 xj=1.6e-7 nch=2.2e17 vth0=0.52 k1=0.58 "
    L"k2=-0.02 k3=12 k3b=-1.5 w0=2.2e-6 nlx=1.6e-7 dvt0w=0 dvt1w=5.3e6 dvt2w=-0.032 dvt0=2.6 dvt1=0.52 "
    L"dvt2=-0.05 u0=0.042 ua=1.2e-9 ub=1.8e-18 uc=2.5e-11 vsat=1.05e5 a0=1.1 ags=0.25 b0=1.5e-7 b1=1e-6 "
    L"keta=-0.01 a1=0 a2=0.9 rdsw=900 prwg=0.05 prwb=-0.02 wr=1 wint=4e-8 lint=2.5e-8 dwg=-8e-9 dwb=5e-9 "
    L"voff=-0.09 nfactor=1.2 cit=0 cdsc=2.4e-4 cdscd=0 cdscb=0 eta0=0.06 etab=-0.05 dsub=0.58 pclm=1.4 "
    L"pdiblc1=0.25 pdiblc2=3e-3 pdiblcb=-0.05 drout=0.6 pscbe1=5e8 pscbe2=4e-6 pvag=0.3 delta=0.01 "
    L"alpha0=2e-8 alpha1=0.2 beta0=25 rsh=2.5 mobmod=1 capmod=3 xpart=0.4 cgdo=2.4e-10 cgso=2.4e-10 "
    L"cgbo=1e-10 cj=9.5e-4 pb=0.8 mj=0.36 cjsw=2.8e-10 pbsw=0.85 mjsw=0.3 cjswg=2.8e-10 js=1e-5 jsw=1e-11";
constexpr const wchar_t* kBsim3BenchGeometry = L"l=0.35u w=2u ad=2p as=2p pd=6u ps=6u nrd=1 nrs=1";

// The solver state holds one circuit at a time: each size is measured whole
// before the next one is made.
const LoadBenchFamily kBsim3Bench10k =
    FetLoadFamily<BSIM3instance<B64>>(L"bsim3 mosfets", kBsim3BenchModel, kBsim3BenchGeometry, 10000,
                                      &BSIM3setup<B64>, &BSIM3temp<B64>, kBsim3Type);
const LoadBenchFamily kBsim3Bench100k =
    FetLoadFamily<BSIM3instance<B64>>(L"bsim3 mosfets", kBsim3BenchModel, kBsim3BenchGeometry, 100000,
                                      &BSIM3setup<B64>, &BSIM3temp<B64>, kBsim3Type);

const bool kBsim3Registered10k =
    RegisterLoadBenchmarks("Bsim3", kBsim3Bench10k, &BSIM3load<B64>, {1, 2, 4, 8}, "<10000>");
const bool kBsim3Registered100k =
    RegisterLoadBenchmarks("Bsim3", kBsim3Bench100k, &BSIM3load<B64>, {1, 2, 4, 8}, "<100000>");

} // namespace
