// The diode's anode current and voltage for probes, power legs and the AC
// waveform. With a series resistance the current is read across it; without
// one it is the junction's companion current (and the sidewall's), which the
// last load left in the instance. The recovery node adds its correction.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

namespace {

// Computes a diode's anode current, real or complex, and its terminal voltage from solution
// vectors. DIOprobe and DIOlegCurrent both go through DIOcurrent and differ in the vector they
// pass; DIOlegCurrentAC repeats the same choice of branches with complex admittances. The results
// rest on the conductances and companion currents kept in the instance, so a temperature update
// and a load must come first. Series conductances already include the division by the series count
// n, so they multiply plain node differences.
template <class R> R At(const std::vector<R>& v, std::int32_t node) { return v[static_cast<std::size_t>(node)]; }

template <class T> const DIOmodel<T>& ModelOf(CKTcircuit<T>* circuit, const DIOinstance<T>& here) {
    return static_cast<const DIOmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

} // namespace

template <class T>
typename T::Real DIOcurrent(CKTcircuit<T>* circuit, const DIOinstance<T>& here, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    // Set-up gives an m = 0 diode no internal nodes, so the node cells read below would mean
    // nothing.
    if (here.m == R(0)) return 0;
    const auto& model = ModelOf(circuit, here);
    const std::int32_t pos = here.PosNode();
    const std::int32_t neg = here.NegNode();
    // iLin is subtracted here but added in the junction branch below, so the two characteristics
    // store it with opposite signs. With gLin = 10, 0.8 V and iLin = 7 the current is 1 A.
    if (model.Piecewise()) return here.gLin * (At(v, pos) - At(v, neg)) - here.iLin;
    const std::int32_t pp = here.PosPrimeNode();
    const std::int32_t sw = here.SwNode();
    const bool sidewall = here.noSidewall == 0;
    R i;
    // Without rs, set-up makes the inner node the anode itself; the drop would be zero, so the
    // junction current is used instead.
    if (here.gSpr != R(0)) {
        i = here.gSpr * (At(v, pos) - At(v, pp));
        // Without rsw the sidewall node is the inner node, and its current already flows through
        // the series resistance. Adding it again would count it twice.
        if (sidewall && here.gSw > R(0)) i += here.gSw * (At(v, pos) - At(v, sw));
    } else {
        i = here.gLin * (At(v, pp) - At(v, neg)) + here.iLin;
        if (sidewall) {
            if (here.gSw > R(0))
                i += here.gSw * (At(v, pos) - At(v, sw));
            else
                i += (here.gSwDc + here.gSwCap) * (At(v, sw) - At(v, neg)) + here.ceqSw;
        }
    }
    // Set-up keeps vp positive only with a nonzero rs, so the recovery node exists here. At area 1
    // and without resistance temperature coefficients, the gS term cancels the series current
    // above and leaves m times the recovery node's value.
    if (model.vp > R(0)) i += here.m * ((model.gS / here.n) * (At(v, pp) - At(v, pos)) + At(v, here.VpNode()));
    return i;
}

template <class T> typename T::Real DIOprobe(CKTcircuit<T>* circuit, GENinstance* instance) {
    return DIOcurrent(circuit, static_cast<const DIOinstance<T>&>(*instance), circuit->CKTrhsOld);
}

// Reads rhs, as the operating-point listing does, where DIOprobe reads CKTrhsOld.
template <class T> typename T::Real DIOlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return DIOcurrent(circuit, static_cast<const DIOinstance<T>&>(*instance), circuit->rhs);
}

template <class T> std::complex<typename T::Real> DIOlegCurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const DIOinstance<T>&>(*instance);
    if (here.m == R(0)) return {};
    const auto& model = ModelOf(circuit, here);
    const std::vector<R>& vr = circuit->CKTrhsOld;
    const std::vector<R>& vi = circuit->CKTirhsOld;
    // Complex difference of two nodes, with real and imaginary parts in separate vectors.
    const auto drop = [&](std::int32_t a, std::int32_t b) { return C(At(vr, a) - At(vr, b), At(vi, a) - At(vi, b)); };
    const std::int32_t pos = here.PosNode();
    const std::int32_t neg = here.NegNode();
    // The constant iLin drops out, because a small-signal current depends on voltage changes
    // alone.
    if (model.Piecewise()) return here.gLin * drop(pos, neg);
    const R omega = static_cast<R>(circuit->CKTomega);
    const std::vector<R>& s0 = circuit->states[0];
    const std::int32_t pp = here.PosPrimeNode();
    const std::int32_t sw = here.SwNode();
    const bool sidewall = here.noSidewall == 0;
    C i;
    if (here.gSpr != R(0)) {
        i = here.gSpr * drop(pos, pp);
        if (sidewall && here.gSw > R(0)) i += here.gSw * drop(pos, sw);
    } else {
        // gLin already refers to the terminal voltage, while the capacitance in state entry 4 is
        // per junction and is divided by n. For omega = 1e6, 2 nF and n = 2 the susceptance is 1
        // mS.
        i = C(here.gLin, omega * s0[here.state + 4] / here.n) * drop(pp, neg);
        if (sidewall) {
            if (here.gSw > R(0))
                i += here.gSw * drop(pos, sw);
            else
                i += C(here.gSwDc, omega * s0[here.state + 8] / here.n) * drop(sw, neg);
        }
    }
    if (model.vp > R(0)) {
        const std::int32_t vp = here.VpNode();
        i += here.m * ((model.gS / here.n) * drop(pp, pos) + C(At(vr, vp), At(vi, vp)));
    }
    return i;
}

template <class T> typename T::Real DIOlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const DIOinstance<T>&>(*instance);
    // Reads just the two terminal cells, which set-up does not assign, so m = 0 needs no test.
    return At(circuit->CKTrhsOld, here.PosNode()) - At(circuit->CKTrhsOld, here.NegNode());
}

#define TARVEX_DIO_PROBES(T)                                                                                 \
    template typename T::Real DIOcurrent<T>(CKTcircuit<T>*, const DIOinstance<T>&,                           \
                                            const std::vector<typename T::Real>&);
// The operating-point listing calls DIOcurrent from another source file, so both number types are
// instantiated here.
TARVEX_DIO_PROBES(solver_traits::Binary64T)
TARVEX_DIO_PROBES(solver_traits::Binary80T)
#undef TARVEX_DIO_PROBES
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, DIOprobe)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, DIOlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, DIOlegCurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, DIOlegVoltage)

} // namespace tarvex
