// The special-function device in the small-signal analyses and its terminal
// currents: the AC load stamps the output conductances of the operating point
// (with the output capacitances and the transconductances of an ota or a
// varistor); the currents into each terminal (real and complex) rebuild the
// output stage from what the last load left; the leg voltages are taken
// against the common terminal. Also the queries of which probes an instance
// has, of its output state and of its output current.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/fet_noise.h"
#include "engine/devices/scaffold/expression_values.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_output.h"
#include "engine/expr/parse_tree.h"

#include <array>
#include <complex>
#include <vector>

namespace tarvex {

namespace {

// Turns what the last load left in the instance and in state vector 0 into probe currents,
// small-signal stamps, noise contributions and output queries. A load at the present solution must
// therefore come first: the stamps and the complex currents use its stored conductances, and the
// real currents rebuild theirs from the level and clamp slots. The real output currents share one
// form, conductance times voltage less a source current, and AddClamp adds to both parts. The T8
// currents are formed from the other terminals' functions. The instance's own fields and state
// slots are read here, not written.
constexpr std::array<const wchar_t*, 4> kOtaNoiseSuffixes = {L".en", L".in", L".icm", L""};

// The cast is unchecked, so the instance must be a special-function one built for the same number
// type T.
template <class T> const TVinstance<T>& Tv(GENinstance* instance) {
    return static_cast<const TVinstance<T>&>(*instance);
}
template <class T> const TVmodel<T>& TvModelOf(CKTcircuit<T>* circuit, const TVinstance<T>& here) {
    // The lookup result is dereferenced at once, so `owner` must name a model that exists.
    return static_cast<const TVmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
}

// Voltage of terminal k against T8, taken from whichever solution vector the caller passes. A
// terminal that is not connected shares T8's node, so the result is then exactly 0.
template <class T>
typename T::Real Volt(const std::vector<typename T::Real>& v, const TVinstance<T>& here, int k) {
    return v[static_cast<std::size_t>(here.Node(k))] - v[static_cast<std::size_t>(here.Node(8))];
}
template <class T>
std::complex<typename T::Real> Phasor(CKTcircuit<T>* circuit, const TVinstance<T>& here, int k) {
    using C = std::complex<typename T::Real>;
    const auto at = [&](int n) {
        const std::size_t i = static_cast<std::size_t>(here.Node(n));
        // The AC solution is kept as two real vectors, so each phasor is put together from the
        // same index of both.
        return C(circuit->CKTrhsOld[i], circuit->CKTirhsOld[i]);
    };
    return at(k) - at(8);
}

// The clamp's conductance and current of output o from its indicator slot.
template <class T>
void AddClamp(const TVinstance<T>& here, const TVmodel<T>& model, int o, typename T::Real indicator,
              typename T::Real& g, typename T::Real& i) {
    using R = typename T::Real;
    // Only the main output of an ota with a nonzero epsilon has the soft clamp. There the slot
    // holds a signed overdrive, not a flag: positive beyond vhigh, negative beyond vlow, 0 when
    // the clamp is idle.
    if (o == 7 && model.functionType == kTvOta && here.epsilon != R(0)) {
        if (indicator == R(0)) return;
        const bool high = indicator > R(0);
        const R vc = high ? here.vhigh : here.vlow;
        // Adding the clamp level to the overdrive gives back the output voltage: with vhigh = 5
        // and an indicator of 0.2 the function receives 5.2 and 0.2.
        const TvCompanion<R> k = TvSoftClamp(here.gClamp, here.epsilon, indicator + vc, indicator, high);
        g += k.g;
        i += k.i;
        return;
    }
    // The hard clamp's slot is a flag compared exactly with 1 and -1. The caller forms g*v - i, so
    // adding gClamp and gClamp*vhigh yields gClamp*(v - vhigh): with gClamp = 10, vhigh = 5 and v
    // = 5.1 that is 51 - 50 = 1.
    if (indicator == R(1)) {
        g += here.gClamp;
        i += here.gClamp * here.vhigh;
    } else if (indicator == R(-1)) {
        g += here.gClamp;
        i += here.gClamp * here.vlow;
    }
}

// The main output's current; `clamp` false leaves the clamp out (the output-current query).
template <class T> typename T::Real Current7(CKTcircuit<T>* circuit, const TVinstance<T>& here, bool clamp) {
    using R = typename T::Real;
    if (!here.Connected(7)) return 0;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    // Slot 12 holds the level of the main output; slot 11 is its counterpart for T6 in TVcurrent6.
    const R L = s0[st + 12];
    // The level moves the stage linearly between its low and high ends. With iLow = 0, iSwing = 5,
    // gLow = 1, gSwing = 0 and L = 0.5, i is 2.5 and g is 1; at 2 V, with no other term, the
    // current into T7 is 2 - 2.5 = -0.5, so the output is sourcing.
    R i = here.iLow + here.iSwing * L;
    R g = here.gLow + here.gSwing * L + here.gMuxNow;
    // The clamp has to be added before `out` is formed, since it changes both g and i.
    if (clamp) AddClamp(here, TvModelOf(circuit, here), 7, s0[st + 14], g, i);
    R out = g * Volt(circuit->CKTrhsOld, here, 7) +
            (here.capGeq7 * Volt(circuit->rhs, here, 7) + here.capCeq7) - i;
    // The offset current counts only while the device is powered up, and only at T7; TVcurrent6
    // has no such term.
    if (here.poweredUp) out -= here.ioffset;
    return out;
}

} // namespace

template <class T> typename T::Real TVcurrent7(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Current7(circuit, Tv<T>(instance), true);
}

// Same form as Current7 but with T6's own slots, without the mux conductance and the offset
// current. State slot 1 already holds a current and is added as it stands.
template <class T> typename T::Real TVcurrent6(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const TVinstance<T>& here = Tv<T>(instance);
    if (!here.Connected(6)) return 0;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const R L = s0[st + 11];
    R i = here.iLow + here.iSwing * L;
    R g = here.gLow + here.gSwing * L;
    const R indicator = s0[st + 13];
    // T6 knows only the hard clamp, so any value other than 1 or -1 leaves g and i alone and saves
    // the model lookup.
    if (indicator == R(1) || indicator == R(-1)) AddClamp(here, TvModelOf(circuit, here), 6, indicator, g, i);
    return s0[st + 1] + g * Volt(circuit->CKTrhsOld, here, 6) - i;
}

// Only the external oscillator draws current at T2; for the other functions the result is 0. The
// input is 0.01 S towards vextres, so T2 at 3 V with vextres = 2 gives 10 mA.
template <class T> typename T::Real TVcurrent2(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const TVinstance<T>& here = Tv<T>(instance);
    if (TvModelOf(circuit, here).functionType != kTvExtOsc || !here.Connected(2)) return 0;
    return R(0.01) * (Volt(circuit->CKTrhsOld, here, 2) - here.vextres);
}

template <class T> typename T::Real TVcurrent1(CKTcircuit<T>* circuit, GENinstance* instance) {
    const TVinstance<T>& here = Tv<T>(instance);
    if (TvModelOf(circuit, here).functionType != kTvExtOsc || !here.Connected(1)) return 0;
    // ctCurrent is counted out of the terminal, while these functions return the current into it,
    // hence the sign.
    return -here.ctCurrent;
}

// T8 returns what the other four terminals take in. Each term is 0 by itself when its terminal is
// not connected or the function does not use it, so no test is needed here.
template <class T> typename T::Real TVcurrent8(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(TVcurrent7(circuit, instance) + TVcurrent6(circuit, instance) + TVcurrent2(circuit, instance) +
             TVcurrent1(circuit, instance));
}

template <class T>
std::complex<typename T::Real> TVacCurrent7(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const TVinstance<T>& here = Tv<T>(instance);
    const std::uint32_t code = TvModelOf(circuit, here).functionType;
    const auto v = [&](int k) { return Phasor(circuit, here, k); };
    C i = 0;
    // The transconductances act on differences, T1 over T2 here and T4 over T3 below. The signs
    // and conditions must match the transfers stamped in TVacLoad, or the probe disagrees with the
    // solved matrix.
    if (code == kTvVaristor || code == kTvOta) i += here.gmIn * (v(1) - v(2));
    if (code == kTvOta) {
        if (here.Node(3) != here.Node(4)) i += here.gmCtrl * (v(4) - v(3));
        // The mux conductance comes on top of gTotal7, as TVacLoad also stamps the two separately.
        if (here.gMux != 0) i += here.gMuxNow * v(7);
    }
    // The output admittance is g + jwC, with the angular frequency taken from the circuit, so the
    // result belongs to the present AC point only.
    const C y(here.gTotal7, static_cast<typename T::Real>(circuit->CKTomega) * here.cout);
    return i + y * v(7);
}

template <class T>
std::complex<typename T::Real> TVacCurrent6(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const TVinstance<T>& here = Tv<T>(instance);
    const C y(here.gTotal6, static_cast<typename T::Real>(circuit->CKTomega) * here.cout);
    // No connection test is needed: T6 on T8's node has a phasor of 0, and so a current of 0.
    return y * Phasor(circuit, here, 6);
}

template <class T>
std::complex<typename T::Real> TVacCurrent8(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(TVacCurrent7(circuit, instance) + TVacCurrent6(circuit, instance));
}

// The four voltage probes read the last solution through Volt, and a terminal tied to T8 reads 0.
template <class T> typename T::Real TVvoltage7(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Volt(circuit->CKTrhsOld, Tv<T>(instance), 7);
}
template <class T> typename T::Real TVvoltage6(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Volt(circuit->CKTrhsOld, Tv<T>(instance), 6);
}
template <class T> typename T::Real TVvoltage2(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Volt(circuit->CKTrhsOld, Tv<T>(instance), 2);
}
template <class T> typename T::Real TVvoltage1(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Volt(circuit->CKTrhsOld, Tv<T>(instance), 1);
}

// An OTA's input-referred noise: en is a voltage source at the input, so the
// output sees en*gm as a current between T7 and T8; in is a current between
// the inputs; incm a current from both inputs together to T8. Each density
// has its flicker corner (1 + k/f).
template <class T>
void TVnoise(int operation, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
             typename T::Real* total) {
    using R = typename T::Real;
    auto& here = static_cast<TVinstance<T>&>(*instance);
    if (static_cast<const TVmodel<T>&>(*model).functionType != kTvOta) return;
    // These tests stand before the operation is looked at, so the naming pass and the density pass
    // skip the same instances and names stay paired with values.
    if (!here.expressions[kTvEn] && !here.expressions[kTvIn] && !here.expressions[kTvIncm]) return;
    if (operation == 1) {
        FetNoiseHierNames(circuit, data, here.name, kOtaNoiseSuffixes);
        return;
    }
    if (operation != 2) return;
    const double f = data->freq;
    const auto density = [&](TvExpression k, R corner) {
        const auto& e = here.expressions[k];
        // A missing expression yields 0 instead of dropping out, which keeps the three sources in
        // their fixed places.
        if (!e) return R(0);
        const R v = EvaluateDeviceNoiseExpression(*e, circuit, f);
        // The expression gives an amplitude density, so it is squared before the corner is
        // applied. With v = 1e-8, a corner of 100 Hz and f = 10 Hz the result is 1e-16 * 11 =
        // 1.1e-15.
        return v * v * (R(1) + corner / static_cast<R>(f));
    };
    const auto node = [&](int k) {
        const std::size_t n = static_cast<std::size_t>(here.Node(k));
        return std::complex<R>(circuit->rhs[n], circuit->CKTirhs[n]);
    };
    // One and the same current flows at both inputs, so the two gains are added as complex numbers
    // before squaring. Gains of 2 and 2 give 16; squaring them separately would give only 8.
    const std::complex<R> cm = node(1) - node(8) + (node(2) - node(8));
    // The order en, in, incm must stay that of the first three entries of kOtaNoiseSuffixes. gmIn
    // enters squared because the densities are squared too.
    const std::array<R, 3> sources = {
        density(kTvEn, here.enk) * NoiseGainSquared(circuit, here.Node(7), here.Node(8)) * here.gmIn * here.gmIn,
        density(kTvIn, here.ink) * NoiseGainSquared(circuit, here.Node(1), here.Node(2)),
        density(kTvIncm, here.incmk) * std::norm(cm)};
    FetNoiseReport(data, sources, total);
}

// Adds to the matrix only and leaves the right-hand side alone. The element pointers must already
// be bound, and the conductances must be those of the operating point.
template <class T> void TVacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& mod = static_cast<const TVmodel<T>&>(*model);
    auto& here = static_cast<TVinstance<T>&>(*instance);
    const std::uint32_t code = mod.functionType;
    // Node 0 is ground and has no row or column, so an entry is touched only when both its nodes
    // are nonzero.
    const auto live = [&](int k) { return here.Node(k) != 0; };
    const auto add = [](bool ok, R* e, R g) {
        if (ok) e[0] += g;
    };
    // A transconductance gm from (a+, a-) into (T7, T8).
    const auto transfer = [&](R gm, int ap, int am, R* n7p, R* n7m, R* n8p, R* n8m) {
        // Row T8 gets the opposite of row T7, so what enters one terminal leaves the other. For gm
        // = 1e-3 the row of T7 receives +1e-3 and -1e-3, the row of T8 -1e-3 and +1e-3.
        add(live(7) && live(ap), n7p, gm);
        add(live(7) && live(am), n7m, -gm);
        add(live(8) && live(ap), n8p, -gm);
        add(live(8) && live(am), n8m, gm);
    };
    if (code == kTvVaristor || code == kTvOta)
        transfer(here.gmIn, 1, 2, here.n7n1, here.n7n2, here.n8n1, here.n8n2);
    // With T3 and T4 on one node the control voltage is always 0, so the transfer is left out.
    if (code == kTvOta && here.Node(3) != here.Node(4))
        transfer(here.gmCtrl, 4, 3, here.n7n4, here.n7n3, here.n8n4, here.n8n3);
    const R b = static_cast<R>(circuit->CKTomega) * here.cout;
    const auto output = [&](int o, R g, R* o8, R* e8o) {
        // `diag` counts from 0 and terminals from 1, so T8's diagonal is diag[7].
        R* oo = here.diag[static_cast<std::size_t>(o - 1)];
        R* e88 = here.diag[7];
        const bool lo = live(o);
        const bool l8 = live(8);
        // The usual pattern of a two-terminal admittance: plus on both diagonals, minus on both
        // cross terms. With T8 grounded only the output's own diagonal remains.
        for (const auto& [ok, e, sign] :
             {std::tuple{lo, oo, R(1)}, std::tuple{l8, e88, R(1)}, std::tuple{lo && l8, o8, R(-1)},
              std::tuple{lo && l8, e8o, R(-1)}}) {
            if (!ok) continue;
            e[0] += sign * g;
            // An element is a pair, e[0] the real part and e[1] the imaginary part; without a
            // capacitance the imaginary part is not touched.
            if (here.cout != R(0)) e[1] += sign * b;
        }
    };
    if (code == kTvOta && here.gMux != R(0) && here.Connected(7))
        output(7, here.gMuxNow, here.n7n8, here.n8n7);
    if (here.Connected(6)) output(6, here.gTotal6, here.n6n8, here.n8n6);
    if (here.Connected(7)) output(7, here.gTotal7, here.n7n8, here.n8n7);
}

// The entry numbers follow the order of TVinstance::probes. The conditions repeat those under
// which the matching current functions return 0 early, so a change in one place needs the other
// too.
template <class T> bool TVprobePresent(const TVmodel<T>& model, const TVinstance<T>& here, int entry) {
    switch (entry) {
    case 0:
        return true;
    case 1:
        return here.Connected(7);
    case 2:
        return here.Connected(6);
    case 3:
        return model.functionType == kTvExtOsc && here.Connected(2);
    case 4:
        return model.functionType == kTvExtOsc && here.Connected(1);
    default:
        return false;
    }
}

template <class T>
bool TVprobePresentIn(CKTcircuit<T>* circuit, const GENinstance* instance, std::int32_t entry) {
    const auto& here = static_cast<const TVinstance<T>&>(*instance);
    return TVprobePresent(TvModelOf(circuit, here), here, entry);
}

// Current at T7 as the device itself sees it, without the clamp. An unconnected output gives 0,
// and an unpowered one gives iLow before any state slot or expression is used.
template <class T> typename T::Real TVoutputCurrent(CKTcircuit<T>* circuit, const TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Connected(7)) return 0;
    if (!here.poweredUp) return here.iLow;
    R i = Current7(circuit, here, false);
    // Optional: the expression's value is added only when one was given, evaluated at the present
    // circuit time.
    if (const auto& ibuck = here.expressions[kTvIbuck])
        i += EvaluateDeviceExpression(*ibuck, circuit, static_cast<R>(circuit->CKTtime), here.name, 88);
    return i;
}

// Slot 4 holds the logic result. The phase detector stores -1, 0 or 1 there, so only its 1 counts
// as high.
template <class T> bool TVresultHigh(CKTcircuit<T>* circuit, const TVinstance<T>& here) {
    return circuit->states[0][static_cast<std::size_t>(here.stateBase) + 4] > typename T::Real(0.5);
}

template <class T>
bool TVmodelOutputHigh(CKTcircuit<T>* circuit, const TVmodel<T>& model, const TVinstance<T>& here) {
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    // These two functions are judged by slot 9 instead of slot 4. The comparisons also differ at
    // the limit: exactly 0.5 is high here but low in TVresultHigh.
    if (model.functionType == kTvOnTime || model.functionType == kTvExtOsc)
        return circuit->states[0][st + 9] >= typename T::Real(0.5);
    return TVresultHigh(circuit, here);
}

// The templates are defined in this source file, so each number type used elsewhere has to be
// instantiated here; a further type needs its own line below.
#define TARVEX_TV_PROBES(T)                                                                                  \
    template bool TVprobePresent<T>(const TVmodel<T>&, const TVinstance<T>&, int);                           \
    template bool TVprobePresentIn<T>(CKTcircuit<T>*, const GENinstance*, std::int32_t);                     \
    template typename T::Real TVoutputCurrent<T>(CKTcircuit<T>*, const TVinstance<T>&);                      \
    template bool TVresultHigh<T>(CKTcircuit<T>*, const TVinstance<T>&);                                     \
    template bool TVmodelOutputHigh<T>(CKTcircuit<T>*, const TVmodel<T>&, const TVinstance<T>&);
TARVEX_TV_PROBES(solver_traits::Binary64T)
TARVEX_TV_PROBES(solver_traits::Binary80T)
#undef TARVEX_TV_PROBES
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVcurrent8)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVcurrent7)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVcurrent6)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVcurrent2)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVcurrent1)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, TVacCurrent8)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, TVacCurrent7)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, TVacCurrent6)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVvoltage7)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVvoltage6)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVvoltage2)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, TVvoltage1)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, TVacLoad)
TARVEX_INSTANTIATE_SLOT(NoiseSlot, TVnoise)

} // namespace tarvex
