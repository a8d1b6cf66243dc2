// Resistor stamps: the serial load adds the precomputed conductance to its four
// elements (nothing on the right-hand side, the same in every mode); the
// small-signal load uses m/ac instead when `ac` is given. Probe and leg values.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/registry/ac_sweep_records.h"
#include "engine/netlist/solver_globals.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvex {

namespace {

template <class T> typename T::Real Drop(const std::vector<typename T::Real>& v, const RESinstance<T>& here) {
    return v[static_cast<std::size_t>(here.nodes[0])] - v[static_cast<std::size_t>(here.nodes[1])];
}

// Records ahead that the serial load asks the cache for.
constexpr std::size_t kResPrefetchDistance = 16;

} // namespace

template <class T> void RESload(GENmodel*, GENinstance* instance, CKTcircuit<T>*) {
    auto& here = static_cast<RESinstance<T>&>(*instance);
    // The serial load takes a model's records in their order in its store, each
    // apart from the last: the stretch the load reads of the record a few places
    // ahead is asked for now (a prefetch past the store's end reads nothing).
    constexpr std::uintptr_t ahead = kResPrefetchDistance * sizeof(RESinstance<T>);
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&here.m) + ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&here.negPos) + ahead));
    if (here.m == 0) return;
    const auto g = here.conductance;
    *here.posPos += g;
    *here.negNeg += g;
    *here.posNeg -= g;
    *here.negPos -= g;
}

template <class T> void RESacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& here = static_cast<RESinstance<T>&>(*instance);
    if (here.m == 0) return;
    if (circuit->owner->netSolving && here.twoPortTermination) return;
    const auto g = RESsmallSignalConductance(here);
    *here.posPos += g;
    *here.negNeg += g;
    *here.posNeg -= g;
    *here.negPos -= g;
}

namespace {

// The sweep's record: each loaded resistor's conductance and its elements. A
// grounded terminal's entries are the trash element, which nothing reads: they
// are left out, as the capacitor's loads leave them out, since a chain of
// additions into that one cell would run through every grounded resistor. A
// grounded resistor keeps the diagonal of its other node alone (in `diagonal`).
template <class R> struct ResistorStamp {
    R g;
    R* diagonal; // posPos, or the grounded one's other diagonal
    R* negNeg;   // null for a grounded resistor, with the two below
    R* posNeg;
    R* negPos;
};

template <class T> void LoadResistorStamp(const ResistorStamp<typename T::Real>& s, const CKTcircuit<T>&) {
    *s.diagonal += s.g;
    if (!s.negNeg) return;
    *s.negNeg += s.g;
    *s.posNeg -= s.g;
    *s.negPos -= s.g;
}

} // namespace

template <class T> std::unique_ptr<AcSweepLoad<T>> RESacSweepLoad(const std::vector<DevicePair>& pairs) {
    using Stamp = ResistorStamp<typename T::Real>;
    return MakeAcSweepRecords<T, RESinstance<T>, Stamp, LoadResistorStamp<T>, NoImaginaryPart<T, Stamp>>(
        pairs, [](std::vector<Stamp>& stamps, const RESinstance<T>& here, const DevicePair&) {
            const auto g = RESsmallSignalConductance(here);
            const bool a = here.nodes[0] != 0;
            const bool b = here.nodes[1] != 0;
            if (a && b)
                stamps.push_back({g, here.posPos, here.negNeg, here.posNeg, here.negPos});
            else if (a || b)
                stamps.push_back({g, a ? here.posPos : here.negNeg, nullptr, nullptr, nullptr});
        });
}

template <class T> typename T::Real REScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const RESinstance<T>&>(*instance);
    return Drop(circuit->CKTrhsOld, here) * here.conductance;
}

template <class T> void RESconductanceTerms(const GENinstance* instance, ConductanceTerms<T>& terms) {
    const auto& here = static_cast<const RESinstance<T>&>(*instance);
    terms.a = static_cast<std::uint32_t>(here.nodes[0]);
    terms.b = static_cast<std::uint32_t>(here.nodes[1]);
    terms.g = here.conductance;
}

template <class T> std::complex<typename T::Real> REScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const RESinstance<T>&>(*instance);
    const auto g = RESsmallSignalConductance(here);
    return {g * Drop(circuit->CKTrhsOld, here), g * Drop(circuit->CKTirhsOld, here)};
}

template <class T> typename T::Real RESvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Drop(circuit->CKTrhsOld, static_cast<const RESinstance<T>&>(*instance));
}

template <class T> typename T::Real RESconductance(const RESinstance<T>& instance) {
    return instance.conductance;
}

#define TARVEX_RES_LOAD_INSTANTIATE(T)                                                                       \
    template std::unique_ptr<AcSweepLoad<T>> RESacSweepLoad<T>(const std::vector<DevicePair>&);              \
    template void RESconductanceTerms<T>(const GENinstance*, ConductanceTerms<T>&);                          \
    template typename T::Real RESconductance<T>(const RESinstance<T>&);

TARVEX_RES_LOAD_INSTANTIATE(solver_traits::Binary64T)
TARVEX_RES_LOAD_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, RESload)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, RESacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, REScurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, REScurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, RESvoltage)

} // namespace tarvex
