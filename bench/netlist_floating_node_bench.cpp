// The floating-node check over 10^5 devices: recording their DC connections as
// device set-ups do, and the check itself (grouping, lines, count). Half of the
// nodes hang on capacitors in floating chains of resistors, so the check finds
// many groups and writes one line each.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/run_reset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace tarvex;

namespace {

using B64 = solver_traits::Binary64T;

// Device k joins nodes k and k+1 (a resistor) except every 10th device, which is
// a capacitor; the first segment is tied to ground, the others float.
void RecordDevices(SolverGlobals<B64>& g, std::int32_t devices) {
    CKTconnectNodes(g, 1, 0);
    for (std::int32_t k = 1; k <= devices; ++k) {
        if (k % 10 == 0) {
            NoteNoDcTerminal(g, k);
            NoteNoDcTerminal(g, k + 1);
        } else {
            CKTconnectNodes(g, k, k + 1);
        }
    }
}

struct Setup {
    SolverGlobalsUnion u;
    SolverGlobals<B64>& g = u;
    CKTcircuit<B64>* ckt = nullptr;

    explicit Setup(std::int32_t devices) {
        ResetRun(g);
        g.logFile = std::fopen("/dev/null", "wb");
        ckt = CKTcreate<B64>();
        ckt->owner = &g;
        CKTsetGroundName(ckt, L"0");
        for (std::int32_t k = 1; k <= devices + 1; ++k)
            CKTmkNode(ckt, L"n" + std::to_wstring(k));
    }
    ~Setup() {
        CKTdestroy(ckt);
        std::fclose(g.logFile);
        g.logFile = nullptr;
    }
};

void BM_RecordConnections(benchmark::State& state) {
    const auto devices = static_cast<std::int32_t>(state.range(0));
    Setup s(devices);
    for (auto _ : state) {
        CKTclearConnections(s.g);
        RecordDevices(s.g, devices);
    }
    state.SetItemsProcessed(state.iterations() * devices);
}

void BM_CheckFloatingNodes(benchmark::State& state) {
    const auto devices = static_cast<std::int32_t>(state.range(0));
    Setup s(devices);
    RecordDevices(s.g, devices);
    for (auto _ : state)
        CKTcheckFloatingNodes(s.ckt);
    state.counters["groups"] = s.ckt->floatingNodeCount;
    state.SetItemsProcessed(state.iterations() * devices);
}

} // namespace

BENCHMARK(BM_RecordConnections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckFloatingNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
