// The load benchmark circuit of a MOSFET family: `count` n-channel transistors
// "m_k d_k g_k 0 0 mm <geometry>" of one model, every node at 2 V, then the
// drains (outer and inner) at 3 V and the inner sources at ground, so every
// device sits in saturation (see load_bench_support.h for the measurements).
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/solver_globals.h"

#include "load_bench_support.h"

#include <cstddef>
#include <string>

namespace tarvex::bench_support {

template <class I>
LoadBenchFamily FetLoadFamily(const wchar_t* title, const wchar_t* model, const wchar_t* geometry, int count,
                              DeviceSetupFn setup, DeviceTempFn temp, std::int32_t deviceType) {
    return {title,
            count,
            model,
            [geometry = std::wstring(geometry)](const std::wstring& n) {
                return L"m" + n + L" d" + n + L" g" + n + L" 0 0 mm " + geometry;
            },
            setup,
            temp,
            2.0,
            deviceType,
            [](CKTcircuit<B64>* ckt, const DevicePair& p) {
                const auto* m = static_cast<const I*>(p.instance);
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNode())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->DNodePrime())] = 3.0;
                ckt->CKTrhsOld[static_cast<std::size_t>(m->SNodePrime())] = 0;
            }};
}

} // namespace tarvex::bench_support
