// The load benchmark of a MOSFET family over one circuit of `kCount` n-channel
// transistors "m_k d_k g_k 0 0 mm <geometry>" of one model: every node at 2 V,
// then the drains (outer and inner) at 3 V and the inner sources at ground, so
// every device sits in saturation. The circuit is made on first use (one per
// instance class and count). Slot: the family's own load slot on the calling
// thread; Whole: the matrix load on the solver threads (see load_bench_support.h).
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarvex::bench_support {

inline constexpr std::uint32_t kFetBenchWorkers = 8;

template <class I, int kCount> struct FetLoadBench {
    const wchar_t* title;
    const wchar_t* model;    // the ".model mm ..." card
    const wchar_t* geometry; // what follows the model name on each instance card
    DeviceSetupFn setup;
    DeviceTempFn temp;
    DeviceLoadSlotFn load;
    std::int32_t deviceType;

    CKTcircuit<B64>* Circuit() const {
        static CKTcircuit<B64>* circuit = [this] {
            DeckBuilder deck(title);
            deck.Add(model);
            for (int k = 0; k < kCount; ++k) {
                const std::wstring n = std::to_wstring(k);
                deck.Add(L"m" + n + L" d" + n + L" g" + n + L" 0 0 mm " + geometry);
            }
            deck.Add(L".end");
            CKTcircuit<B64>* ckt =
                PrepareLoadCircuit(BenchGlobals(kFetBenchWorkers), deck.Head(), title, setup, temp, 2.0);
            for (const DevicePair& p : Pairs(ckt)) {
                const auto* m = static_cast<const I*>(p.instance);
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNode())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNodePrime())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->SNodePrime())] = 0;
            }
            return ckt;
        }();
        return circuit;
    }
    const std::vector<DevicePair>& Pairs(CKTcircuit<B64>* ckt) const {
        static const std::vector<DevicePair> pairs = CircuitDevices(ckt).GatherPairs(&deviceType, 1);
        return pairs;
    }
    void Slot(benchmark::State& state) const {
        CKTcircuit<B64>* ckt = Circuit();
        MeasureLoadSlot(state, BenchGlobals(kFetBenchWorkers), ckt, load, Pairs(ckt), kCount);
    }
    void Whole(benchmark::State& state) const {
        MeasureCircuitLoad(state, BenchGlobals(kFetBenchWorkers), Circuit(), kCount);
    }
};

} // namespace tarvex::bench_support
