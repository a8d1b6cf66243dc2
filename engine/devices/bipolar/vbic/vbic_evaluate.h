// The VBIC equations at one set of branch voltages, apart from the load's
// bookkeeping: what the load stores in the state vector and stamps, and what a
// test can check against difference quotients.
#pragma once

#include "engine/devices/bipolar/vbic/vbic_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tarvex {

// The nine branch voltages (state entries 0 to 8, NPN polarity) and the two
// external-terminal voltages of the overlap capacitances.
template <class R> struct VBICvoltages {
    std::array<R, 9> v{};
    R vbe = 0, vbc = 0;
    R operator[](VbicState k) const { return v[k]; }
};

// The evaluation in the layout of the state vector: currents and derivatives at
// their entries (9 to 35 and 54 to 59), charges at theirs with the capacitances
// of the small-signal pass beside them (dQbe/dVbei at 37, dQbe/dVbci at 38, ...),
// all times area * m; and the four extrinsic conductances.
template <class R> struct VBICevaluation {
    std::array<R, kVbicStatesPerInstance> s{};
    R gcx = 0, gbx = 0, ge = 0, gs = 0;
    R& operator[](VbicState k) { return s[k]; }
    R operator[](VbicState k) const { return s[k]; }
};

template <class T>
void VBICevaluate(const VBICmodel<T>& model, const VBICinstance<T>& here, const VBICvoltages<typename T::Real>& v,
                  VBICevaluation<typename T::Real>& out);

// Whether every current of a state image (s at the instance's first entry), extrapolated
// from its stored derivatives by the voltage steps dv, stays within reltol relative plus
// abstol of its stored value; `strict` asks for strictly less than the bound (bypass),
// otherwise a current fails only beyond it (convergence test).
template <class R>
inline bool VBICcurrentsSettled(const R* s, const std::array<R, 9>& dv, R reltol, R abstol, bool strict) {
    const auto far = [&](std::size_t i, R extra) {
        const R old = s[i];
        const R next = old + extra;
        const R bound = reltol * std::max(std::fabs(next), std::fabs(old)) + abstol;
        return strict ? !(std::fabs(next - old) < bound) : std::fabs(next - old) > bound;
    };
    const R dVbei = dv[kVbicVbei], dVbex = dv[kVbicVbex], dVbci = dv[kVbicVbci], dVbcx = dv[kVbicVbcx];
    const R dVbep = dv[kVbicVbep], dVrci = dv[kVbicVrci], dVrbi = dv[kVbicVrbi], dVrbp = dv[kVbicVrbp];
    const R dVbcp = dv[kVbicVbcp];
    return !(far(kVbicIbe, s[kVbicIbeVbei] * dVbei) || far(kVbicIbex, s[kVbicIbexVbex] * dVbex) ||
             far(kVbicItzf, s[kVbicItzfVbei] * dVbei + s[kVbicItzfVbci] * dVbci) ||
             far(kVbicItzr, s[kVbicItzrVbei] * dVbei + s[kVbicItzrVbci] * dVbci) ||
             far(kVbicIbc, s[kVbicIbcVbei] * dVbei + s[kVbicIbcVbci] * dVbci) ||
             far(kVbicIbep, s[kVbicIbepVbep] * dVbep) ||
             far(kVbicIrci, s[kVbicIrciVrci] * dVrci + s[kVbicIrciVbcx] * dVbcx + s[kVbicIrciVbci] * dVbci) ||
             far(kVbicIrbi, s[kVbicIrbiVrbi] * dVrbi + s[kVbicIrbiVbei] * dVbei + s[kVbicIrbiVbci] * dVbci) ||
             far(kVbicIrbp, s[kVbicIrbpVrbp] * dVrbp + s[kVbicIrbpVbep] * dVbep + s[kVbicIrbpVbci] * dVbci) ||
             far(kVbicIbcp, s[kVbicIbcpVbcp] * dVbcp) ||
             far(kVbicIccp, s[kVbicIccpVbep] * dVbep + s[kVbicIccpVbci] * dVbci + s[kVbicIccpVbcp] * dVbcp));
}

} // namespace tarvex
