// The IGBT's load per Newton iteration: 10^4 n-channel devices "z_k c_k g_k 0 ig"
// of one model (each with its eight auxiliary nodes, the differentiator's branch,
// the generated VDMOS channel and gate-drain capacitor), at an on-state operating
// point (collector 4 V, gate 10 V, the auxiliary nodes at their solved values).
// Measured as the device's own serial load slot over its instances, once in a DC
// pass and once in a transient pass (capacitors and differentiator integrated as
// well), and as the whole matrix load (the IGBTs serially, then the generated
// channels and capacitors on the solver threads) at 1 and 2 threads. The rate is
// in devices per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/bipolar/igbt/igbt_records.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

// The IGBT set-up makes its VDMOS and capacitor, which then have theirs.
void IgbtBenchSetup(MatrixFrame<B64>* matrix, CKTcircuit<B64>* ckt, int* states) {
    IGBTsetup(matrix, ckt, states);
    for (const DeviceDescriptor<B64>* d : DeviceDescriptorTable<B64>())
        if (d && d->setup) d->setup(matrix, ckt, states);
}

void IgbtBenchTemp(CKTcircuit<B64>* ckt) {
    for (const DeviceDescriptor<B64>* d : DeviceDescriptorTable<B64>())
        if (d && d->temperature) d->temperature(ckt);
}

const LoadBenchFamily kIgbtBench{
    L"igbts",
    10000,
    L".model ig nigbt(kfn=1e-12)",
    [](const std::wstring& n) { return L"z" + n + L" c" + n + L" g" + n + L" 0 ig"; },
    &IgbtBenchSetup,
    &IgbtBenchTemp,
    0.0,
    kIgbtType,
    NodeVolts<IGBTinstance<B64>, unsigned>({{kIgbtNodeC, 4.05},
                                            {kIgbtNodeG, 10.0},
                                            {kIgbtNodeVebd, 0.742},
                                            {kIgbtNodeVebq, 0.742},
                                            {kIgbtNodeCrb, 57.0},
                                            {kIgbtNodeWbcj, 0.0495},
                                            {kIgbtNodeBb, 3.14},
                                            {kIgbtNodeQs, 67.9},
                                            {kIgbtNodeEe, 3.88}})};

// The serial load slot, and the whole matrix load on 1 and 2 solver threads.
const bool kIgbtRegistered = RegisterLoadBenchmarks(
    "Igbt", [](benchmark::State& state) { kIgbtBench.SerialSlot(state, &IGBTload<B64>); },
    [](benchmark::State& state) { kIgbtBench.Whole(state); }, {1, 2});

} // namespace
