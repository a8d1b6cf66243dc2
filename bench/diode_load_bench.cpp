// The junction diode's load per Newton iteration: 10^5 diodes "d_k n_k 0 dj"
// of one model with rs and cjo (each with its internal anode node), every node
// at 0.6 V. Measured as the device's own load slot on the calling thread
// (writing the matrix at once), and as the whole matrix load (clear, the
// parallel pass over the solver threads, the stamp lists applied) at 1, 2, 4
// and 8 threads; once in a DC pass (currents only) and once in a transient pass
// (the depletion and diffusion charges integrated as well). The rate is in
// diodes per second: its inverse is the time per instance and iteration.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvex;
using namespace tarvex::bench_support;

namespace {

const LoadBenchFamily kDiodeBench{L"diodes",
                                  100000,
                                  L".model dj d(is=1e-14 n=1.05 rs=2 cjo=2p vj=0.7 m=0.4 tt=10n)",
                                  [](const std::wstring& n) { return L"d" + n + L" n" + n + L" 0 dj"; },
                                  &DIOsetup<B64>,
                                  &DIOtemp<B64>,
                                  0.6,
                                  kDioType};

const bool kDiodeRegistered = RegisterLoadBenchmarks("Diode", kDiodeBench, &DIOload<B64>);

} // namespace
