// The IGBT's temperature block: the device quantities the load, the AC load and
// the noise read instead of the raw parameters. Areas are taken in cm^2 and
// lengths partly in cm, partly in micrometres, as the load's scaled unknowns
// expect. Only the thermal voltage (and what follows from it: the diffusion
// terms and the ambipolar length) depends on the temperature; the intrinsic
// density, the mobilities, the lifetime and the breakdown voltage do not.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"

#include <cmath>
#include <numbers>

namespace tarvex {

template <class T> void IGBTtempBlock(const IGBTmodel<T>& model, IGBTinstance<T>& here) {
    using R = typename T::Real;
    constexpr double kQ = 1.60218e-19;
    const R q = R(kQ);
    const R A = here.area * R(1e4);
    const R NB = model.p[kIgbtNb];
    const R mun = model.p[kIgbtMun], mup = model.p[kIgbtMup];
    const R mu = mun * mup / (mun + mup);
    IgbtTempBlock<R>& b = here.tb;
    b.Isne = R(4) * A * model.p[kIgbtJsne] * NB * NB / R(2.1025e20);
    b.Qbf = A * R(1.60218e-12) * NB / R(100);
    b.Wb4 = here.wb * R(1e4);
    b.Wcm = here.wb * R(100);
    b.invWcm = R(1) / b.Wcm;
    b.WcmE = R(1) / (b.invWcm * R(std::numbers::e));
    b.Bp = R(1) / (R(1) + mun / mup);
    b.Gb0 = q * A * NB * mu / (here.wb * R(100));
    b.Vt = here.temp * R(1.38066e-23) / q;
    b.Dq = b.Vt * R(4e4) * mu / R(1e7);
    b.Cr = A * R(1e10) * R(1.05e-12) / R(3);
    b.BVcbo = model.p[kIgbtBvf] * R(5.34e13) * std::pow(NB, R(-0.75));
    b.Wdep = R(2.1e-12) / (q * NB);
    b.Igen0 = A * R(2.323161e-9) * std::sqrt(b.Wdep) / here.tau;
    b.Qbc = A * std::sqrt(R(3.364578e-31) * NB * R(0.6)) * R(1e7);
    b.Qbc10 = R(10) / b.Qbc;
    b.Nb13 = NB * R(1e-13);
    b.Nb13inv = R(1) / b.Nb13;
    b.Nb17 = NB * R(1e-17);
    b.Ni2s = R(2.1025e-6);
    const R D = R(2) * b.Vt * mu;
    b.DoverMun = D / mun;
    b.La = R(100) * std::sqrt(D * here.tau);
    b.Pq = R(1e-11) / (A * R(1.60218e-12) * b.La);
    b.Gq = R(0.5) * A * q * R(100) / (R(1e-13) * b.La);
    b.Wd06 = R(100) * std::sqrt(R(1.26e-12) / (q * NB));
}

template <class T> void IGBTtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : IGBTmodels(circuit)) {
        for (IGBTinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !here.Active()) continue;
            if (!here.Has(kIgbtTempGiven)) here.temp = static_cast<R>(circuit->temp);
            IGBTtempBlock(entry.model, here);
        }
    }
}

#define TARVEX_IGBT_TEMP(T)                                                                                  \
    template void IGBTtempBlock<T>(const IGBTmodel<T>&, IGBTinstance<T>&);
TARVEX_IGBT_TEMP(solver_traits::Binary64T)
TARVEX_IGBT_TEMP(solver_traits::Binary80T)
#undef TARVEX_IGBT_TEMP
TARVEX_INSTANTIATE_SLOT(CircuitSlot, IGBTtemp)

} // namespace tarvex
