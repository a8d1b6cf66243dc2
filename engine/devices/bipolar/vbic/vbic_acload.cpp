// The VBIC small-signal admittances at the present angular frequency and its
// four complex terminal currents. Nothing is evaluated here: the conductances
// are the derivatives the last operating-point load left in the state vector
// (they include area * m and gmin), the capacitances those the small-signal pass
// stored beside the charges, cross terms dQbe/dVbci and dQbep/dVbci included.
// Everything is in node polarity already, so no polarity factor enters. The
// extrinsic resistors are those of the load, scaled by area and temperature.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/bipolar_complex_elements.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"

#include <complex>
#include <cstddef>

namespace tarvex {

namespace {

// Node names are template arguments so that the matrix cell of each stamp is found at compile
// time; the object itself only holds the instance being stamped.
template <class T> class VbicAcStamper {
public:
    using R = typename T::Real;
    explicit VbicAcStamper(VBICinstance<T>& here) : m_here(here) {}

    // A branch a -> b with admittance parts (g, b) on the voltage V(p) - V(n).
    template <VbicNode A, VbicNode B, VbicNode Pos, VbicNode Neg> void Branch(R g, R b) {
        // The rows A and B carry the current balance, the columns Pos and Neg the controlling
        // voltage. A current leaving A enters B, so the rows get opposite signs: g = 0.01 adds
        // +0.01 and -0.01 in row A, then -0.01 and +0.01 in row B. If Pos and Neg differ from A
        // and B, the stamp is a transconductance and generally not symmetric.
        Add<A, Pos>(g, b);
        Add<A, Neg>(-g, -b);
        Add<B, Pos>(-g, -b);
        Add<B, Neg>(g, b);
    }
    // The branch is controlled by its own voltage and has no susceptance.
    template <VbicNode X, VbicNode Y> void Ohmic(R g) { Branch<X, Y, X, Y>(g, R(0)); }

private:
    template <VbicNode Row, VbicNode Col> void Add(R g, R b) {
        // As a constant expression, a row and column pair that VbicElement cannot evaluate at
        // compile time stops the build instead of failing at run time.
        constexpr std::size_t cell = VbicElement(Row, Col);
        // Adds to what is already in the cell, since many branches share cells.
        BipolarAddComplex(m_here.elements[cell], g, b);
    }
    VBICinstance<T>& m_here;
};

// The scale is area times multiplier, so parallel devices raise the conductance: 10 ohm at scale 2
// gives 0.2 S. A resistance of zero or less gives 0 and contributes nothing.
template <class R> R VbicAcConductance(R scale, R resistance) {
    return resistance > R(0) ? scale / resistance : R(0);
}

// Real and imaginary parts of the solution are kept in two vectors under the same node number.
template <class T> std::complex<typename T::Real> VbicAcVoltage(CKTcircuit<T>* circuit, std::int32_t node) {
    const auto k = static_cast<std::size_t>(node);
    return {circuit->CKTrhsOld[k], circuit->CKTirhsOld[k]};
}

// The complex current into a terminal through its extrinsic resistor.
template <class T>
std::complex<typename T::Real> VbicThroughResistor(CKTcircuit<T>* circuit, GENinstance* instance, VbicNode terminal,
                                                   VbicNode far, typename T::Real VBICscaled<typename T::Real>::*r) {
    // The member pointer r picks the scaled resistance, so one routine serves collector, base and
    // emitter. Taking the terminal minus the far node makes current flowing into the device
    // positive.
    const auto& here = static_cast<const VBICinstance<T>&>(*instance);
    const auto g = VbicAcConductance(here.area * here.m, here.t.*r);
    return g * (VbicAcVoltage(circuit, here.Node(terminal)) - VbicAcVoltage(circuit, here.Node(far)));
}

} // namespace

template <class T> void VBICacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<VBICinstance<T>&>(*instance);
    // Points at this instance's first entry in the present state, so the kVbic indices below are
    // offsets from it.
    const R* s = circuit->states[0].data() + here.state;
    const R w = static_cast<R>(circuit->CKTomega);
    // Needed for the extrinsic resistors only; applying it to the derivatives from the state would
    // count area and multiplier twice.
    const R scale = here.area * here.m;
    VbicAcStamper<T> a(here);

    // Conductances.
    a.template Branch<kVbBI, kVbEI, kVbBI, kVbEI>(s[kVbicIbeVbei], 0);
    a.template Branch<kVbBX, kVbEI, kVbBX, kVbEI>(s[kVbicIbexVbex], 0);
    // The forward transport current flows from CI to EI but is controlled by the base-emitter
    // voltage, which makes this the main transconductance of the transistor.
    a.template Branch<kVbCI, kVbEI, kVbBI, kVbEI>(s[kVbicItzfVbei], 0);
    // The same current also depends on the base-collector voltage. Each such dependence gets its
    // own stamp on unchanged current nodes.
    a.template Branch<kVbCI, kVbEI, kVbBI, kVbCI>(s[kVbicItzfVbci], 0);
    // The reverse transport current is stamped with its ends exchanged, from EI to CI, so it
    // subtracts from the forward one without a sign in the values.
    a.template Branch<kVbEI, kVbCI, kVbBI, kVbCI>(s[kVbicItzrVbci], 0);
    a.template Branch<kVbEI, kVbCI, kVbBI, kVbEI>(s[kVbicItzrVbei], 0);
    a.template Branch<kVbBI, kVbCI, kVbBI, kVbCI>(s[kVbicIbcVbci], 0);
    // The base-collector current has a part controlled by the base-emitter voltage, hence a second
    // stamp with the other control.
    a.template Branch<kVbBI, kVbCI, kVbBI, kVbEI>(s[kVbicIbcVbei], 0);
    a.template Branch<kVbBX, kVbBP, kVbBX, kVbBP>(s[kVbicIbepVbep], 0);
    a.template Ohmic<kVbC, kVbCX>(VbicAcConductance(scale, here.t.rcx));
    // The collector resistance current is a function of three voltages, so three stamps share the
    // nodes CX and CI; leaving one out would linearise it incompletely.
    a.template Branch<kVbCX, kVbCI, kVbCX, kVbCI>(s[kVbicIrciVrci], 0);
    a.template Branch<kVbCX, kVbCI, kVbBI, kVbCI>(s[kVbicIrciVbci], 0);
    a.template Branch<kVbCX, kVbCI, kVbBI, kVbCX>(s[kVbicIrciVbcx], 0);
    a.template Ohmic<kVbB, kVbBX>(VbicAcConductance(scale, here.t.rbx));
    // The intrinsic base resistance current depends on its own drop and on both junction voltages.
    a.template Branch<kVbBX, kVbBI, kVbBX, kVbBI>(s[kVbicIrbiVrbi], 0);
    a.template Branch<kVbBX, kVbBI, kVbBI, kVbEI>(s[kVbicIrbiVbei], 0);
    a.template Branch<kVbBX, kVbBI, kVbBI, kVbCI>(s[kVbicIrbiVbci], 0);
    a.template Ohmic<kVbE, kVbEI>(VbicAcConductance(scale, here.t.re));
    // Resistance current from BP to CX, controlled by its own drop, by BX to BP and by BI to CI.
    a.template Branch<kVbBP, kVbCX, kVbBP, kVbCX>(s[kVbicIrbpVrbp], 0);
    a.template Branch<kVbBP, kVbCX, kVbBX, kVbBP>(s[kVbicIrbpVbep], 0);
    a.template Branch<kVbBP, kVbCX, kVbBI, kVbCI>(s[kVbicIrbpVbci], 0);
    a.template Branch<kVbSI, kVbBP, kVbSI, kVbBP>(s[kVbicIbcpVbcp], 0);
    // The parasitic transport current runs from BX to SI, with one stamp for each of its three
    // controlling voltages.
    a.template Branch<kVbBX, kVbSI, kVbBX, kVbBP>(s[kVbicIccpVbep], 0);
    a.template Branch<kVbBX, kVbSI, kVbBI, kVbCI>(s[kVbicIccpVbci], 0);
    a.template Branch<kVbBX, kVbSI, kVbSI, kVbBP>(s[kVbicIccpVbcp], 0);
    a.template Ohmic<kVbS, kVbSI>(VbicAcConductance(scale, here.t.rs));

    // Susceptances of the charges.
    a.template Branch<kVbBI, kVbEI, kVbBI, kVbEI>(0, w * s[kVbicCqbe]);
    // A charge that also depends on a second voltage keeps its own current nodes and changes only
    // the control pair. Each susceptance is the angular frequency times a capacitance: 1 pF at 1e9
    // rad/s gives 1 mS.
    a.template Branch<kVbBI, kVbEI, kVbBI, kVbCI>(0, w * s[kVbicCqbeci]);
    a.template Branch<kVbBX, kVbEI, kVbBX, kVbEI>(0, w * s[kVbicCqbex]);
    a.template Branch<kVbBI, kVbCI, kVbBI, kVbCI>(0, w * s[kVbicCqbc]);
    // This charge ends on CX rather than CI, so its current bypasses the intrinsic collector
    // resistance.
    a.template Branch<kVbBI, kVbCX, kVbBI, kVbCX>(0, w * s[kVbicCqbcx]);
    a.template Branch<kVbBX, kVbBP, kVbBX, kVbBP>(0, w * s[kVbicCqbep]);
    // The current stays between BX and BP although the control is the intrinsic base-collector
    // voltage.
    a.template Branch<kVbBX, kVbBP, kVbBI, kVbCI>(0, w * s[kVbicCqbepci]);
    a.template Branch<kVbSI, kVbBP, kVbSI, kVbBP>(0, w * s[kVbicCqbcp]);
    // The last two charges sit directly between external terminals, outside the extrinsic
    // resistors.
    a.template Branch<kVbB, kVbE, kVbB, kVbE>(0, w * s[kVbicCqbeo]);
    a.template Branch<kVbB, kVbC, kVbB, kVbC>(0, w * s[kVbicCqbco]);
}

// Reads the solution of the analysis and changes nothing, so the solution vectors must hold the
// wanted frequency point when it is called.
template <class T> std::complex<typename T::Real> VBICacIc(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicThroughResistor(circuit, instance, kVbC, kVbCX, &VBICscaled<typename T::Real>::rcx);
}
template <class T> std::complex<typename T::Real> VBICacIb(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicThroughResistor(circuit, instance, kVbB, kVbBX, &VBICscaled<typename T::Real>::rbx);
}
template <class T> std::complex<typename T::Real> VBICacIe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return VbicThroughResistor(circuit, instance, kVbE, kVbEI, &VBICscaled<typename T::Real>::re);
}
template <class T> std::complex<typename T::Real> VBICacIs(CKTcircuit<T>* circuit, GENinstance* instance) {
    // Taken from the other three so that the four terminal currents sum to zero, instead of from
    // the drop across the substrate resistance. It evaluates all three again on each call.
    return -(VBICacIc(circuit, instance) + VBICacIb(circuit, instance) + VBICacIe(circuit, instance));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, VBICacLoad)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VBICacIc)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VBICacIb)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VBICacIs)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VBICacIe)

} // namespace tarvex
