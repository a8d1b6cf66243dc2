// The vertical DMOS transistor's load per Newton iteration: 10^4 n-channel devices
// "m_k d_k g_k 0 vd" of one model with rd, rs and rg (three internal nodes each),
// the bias-dependent gate-drain capacitance, the gate-source capacitance, a body
// diode with rb, breakdown and junction charge, lambda, the triode multiplier
// and the smooth subthreshold transition, biased in saturation (drains at 10 V,
// gates at 4 V). Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the parallel
// pass over the solver threads, the stamp lists applied) at 1, 2, 4 and 8
// threads; once in a DC pass and once in a transient pass (charges integrated as
// well). The rate is in transistors per second: its inverse is the time per
// instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/fet/vdmos1/vdmos1_records.h"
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

const LoadBenchFamily kVdmosBench{
    L"vertical dmos transistors",
    10000,
    L".model vd vdmos(vto=2.5 kp=3 lambda=0.02 mtriode=1.5 ksubthres=0.1 rd=0.02 rs=0.01 rg=2 cgs=1n "
    L"cgdmin=50p cgdmax=500p a=0.5 is=1e-12 rb=0.05 cjo=300p tt=20n bv=60)",
    [](const std::wstring& n) { return L"m" + n + L" d" + n + L" g" + n + L" 0 vd"; },
    &VDMOS1setup<B64>,
    &VDMOS1temp<B64>,
    2.0,
    kVdmos1Type,
    [](CKTcircuit<B64>* ckt, const DevicePair& p) {
        const auto* m = static_cast<const VDMOS1instance<B64>*>(p.instance);
        for (const std::int32_t node : {m->DNode(), m->DNodePrime(), m->BNode()})
            ckt->CKTrhsOld[static_cast<std::size_t>(node)] = 10.0;
        ckt->CKTrhsOld[static_cast<std::size_t>(m->GNode())] = 4.0;
        ckt->CKTrhsOld[static_cast<std::size_t>(m->GNodeExt())] = 4.0;
    }};

const bool kVdmosRegistered = RegisterLoadBenchmarks("Vdmos1", kVdmosBench, &VDMOS1load<B64>);

} // namespace
