// The Mextram small-signal admittances at the present angular frequency and its four
// complex terminal currents. Nothing is evaluated here: the conductances are the
// branch derivatives the last load at the operating point stored, the capacitances
// those of its small-signal pass, the resistors those of the temperature update. All
// of them include the multiplier, and a derivative of a type-signed current by a
// type-signed voltage needs no polarity factor.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bipolar_complex_elements.h"
#include "engine/devices/bipolar/mex504/mex504_branches.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <array>
#include <complex>
#include <cstddef>

namespace tarvex {

namespace {

template <class T> struct MexAcStamper {
    using R = typename T::Real;
    MEX504instance<T>& h;
    R w;
    void Add(Mex504Node row, Mex504Node col, R g, R c) {
        BipolarAddComplex(h.elements[static_cast<std::size_t>(kMexCellOf[row][col])], g, w * c);
    }
    void Trans(Mex504Node p, Mex504Node q, Mex504Node a, Mex504Node b, R g, R c) {
        Add(p, a, g, c);
        Add(p, b, -g, -c);
        Add(q, a, -g, -c);
        Add(q, b, g, c);
    }
};

// The complex current leaving each node position into the instance's admittances.
template <class T> struct MexAcCurrents {
    using R = typename T::Real;
    using Z = std::complex<R>;
    const MEX504instance<T>& h;
    const CKTcircuit<T>& circuit;
    R w;
    std::array<Z, kMexNodeCount> out{};

    Z At(Mex504Node k) const {
        const auto n = static_cast<std::size_t>(h.Node(k));
        return {circuit.CKTrhsOld[n], circuit.CKTirhsOld[n]};
    }
    void Trans(Mex504Node p, Mex504Node q, Mex504Node a, Mex504Node b, R g, R c) {
        const Z i = Z(g, w * c) * (At(a) - At(b));
        out[p] += i;
        out[q] -= i;
    }
};

template <class T>
std::complex<typename T::Real> MexAcTerminal(CKTcircuit<T>* circuit, GENinstance* instance, Mex504Node terminal) {
    using R = typename T::Real;
    const auto& h = static_cast<const MEX504instance<T>&>(*instance);
    const auto& model = static_cast<const MEX504model<T>&>(*CircuitDevices(circuit).ModelAt(h.owner));
    MexAcCurrents<T> sum{h, *circuit, static_cast<R>(circuit->CKTomega)};
    MexVisitAdmittances(h, static_cast<R>(circuit->CKTgmin), model.exphi != 0, model.P(kMexXcje), sum);
    const std::array<bool, kMexNodeCount> chain = MexTerminalChain(h, terminal);
    std::complex<R> i = 0;
    for (std::size_t k = 0; k < kMexNodeCount; ++k)
        if (chain[k]) i += sum.out[k];
    return i;
}

} // namespace

template <class T> void MEX504acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& m = static_cast<const MEX504model<T>&>(*model);
    auto& h = static_cast<MEX504instance<T>&>(*instance);
    MexAcStamper<T> stamper{h, static_cast<R>(circuit->CKTomega)};
    MexVisitAdmittances(h, static_cast<R>(circuit->CKTgmin), m.exphi != 0, m.P(kMexXcje), stamper);
}

template <class T> std::complex<typename T::Real> MEX504acIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexAcTerminal(circuit, instance, kMxC);
}
template <class T> std::complex<typename T::Real> MEX504acIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexAcTerminal(circuit, instance, kMxS);
}
template <class T> std::complex<typename T::Real> MEX504acIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return MexAcTerminal(circuit, instance, kMxE);
}
template <class T> std::complex<typename T::Real> MEX504acIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(MEX504acIe(circuit, instance) + MEX504acIc(circuit, instance) + MEX504acIs(circuit, instance));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, MEX504acLoad)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, MEX504acIc)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, MEX504acIb)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, MEX504acIs)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, MEX504acIe)

} // namespace tarvex
