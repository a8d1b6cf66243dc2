// The coupling's transient and DC terms, applied by the inductors' flux update
// after every inductor has its own flux, on the simulation thread, after the
// matrix clear and before the parallel load. Each branch row then reads
// V - (Rs + ag0 L/m) i - ag0 M i_other = ceq, with ceq taken from a flux that
// includes M i_other (at the first time point the other's initial current).
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"

namespace tarvex {

template <class T> void MUTfluxTerms(CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    DeviceTable<T>& devices = CircuitDevices(circuit);
    // The DC modes hold no flux, and a predicted step keeps the extrapolated one.
    const bool addFlux = (circuit->mode & (MODEDC | MODEINITPRED)) == 0;
    const bool firstTimePoint = (circuit->mode & MODEINITTRAN) != 0;
    const R ag0 = static_cast<R>(circuit->CKTag[0]);
    std::vector<R>& flux = circuit->states[0];
    const std::vector<R>& solution = circuit->CKTrhsOld;
    StampEachLiveInstance<MUTmodel<T>>(circuit, [&](const MUTmodel<T>&, MUTinstance<T>& here) {
        if (addFlux) {
            auto& first = static_cast<INDinstance<T>&>(*devices.InstanceAt(here.handle1));
            auto& second = static_cast<INDinstance<T>&>(*devices.InstanceAt(here.handle2));
            const R i1 = first.LinearFluxCurrent(firstTimePoint, solution);
            const R i2 = second.LinearFluxCurrent(firstTimePoint, solution);
            flux[static_cast<std::size_t>(first.state + kIndStateFlux)] += here.mutual * i2;
            flux[static_cast<std::size_t>(second.state + kIndStateFlux)] += here.mutual * i1;
        }
        // Without integration (at DC) the term is nothing; it is not written,
        // because M is not a number for inductances of opposite signs.
        if (ag0 == R(0)) return;
        *here.element12 -= ag0 * here.mutual;
        *here.element21 -= ag0 * here.mutual;
    });
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MUTfluxTerms)

} // namespace tarvex
