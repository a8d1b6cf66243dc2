// The IGBT small-signal load: exactly the Jacobian the last operating-point load
// stamped (from the partial derivatives it left in the instance) plus the
// admittances jw C of the four capacitors and of the differentiator's branch.
// No right-hand side.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/bipolar/igbt/igbt_elements.h"

namespace tarvex {

namespace {

// Adds g + jb to the complex element whose real part `e` points at.
template <class R> void IgbtAddComplex(R* e, R g, R b = R(0)) {
    e[0] += g;
    e[1] += b;
}

template <class R> void IgbtAcBranch(const IgbtBranchElements<R>& e, R g, R b) {
    IgbtAddComplex(e.aa, g, b);
    IgbtAddComplex(e.bb, g, b);
    IgbtAddComplex(e.ab, -g, -b);
    IgbtAddComplex(e.ba, -g, -b);
}

} // namespace

template <class T> void IGBTacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    auto& here = static_cast<IGBTinstance<T>&>(*instance);
    if (!here.Active()) return;
    const R m = here.m;
    const R omega = static_cast<R>(circuit->CKTomega);
    const R gfarad = static_cast<R>(circuit->CKTgfarad);
    const R gmin = static_cast<R>(circuit->CKTgmin);

    IgbtAddComplex(here.crbDiag, m);
    IgbtAddComplex(here.wbcjDiag, m);
    IgbtAddComplex(here.vebqDiag, m);
    IgbtAddComplex(here.vebdDiag, m);
    IgbtAddComplex(here.qsDiag, m * here.invTauScaled, m * omega * here.cqs);
    IgbtAcBranch(here.gateBb, m * gfarad * here.cgbb, m * omega * here.cgbb);
    IgbtAcBranch(here.bbEe, m * gfarad * here.cbbEe, m * omega * here.cbbEe);
    IgbtAcBranch(here.bbCol, m * gfarad * here.cbbCol, m * omega * here.cbbCol);
    IgbtAddComplex(here.dvBb, -m * R(1e-5));
    IgbtAddComplex(here.dvE, m * R(1e-5));
    IgbtAddComplex(here.dvDv, m * R(1e-6));
    IgbtAddComplex(here.dvBranch, m);
    IgbtAddComplex(here.branchDv, m);
    IgbtAddComplex(here.branchBranch, R(0), -m * omega * R(0.001));
    for (unsigned k = 0; k < kIgbtJacobianStampCount; ++k) {
        const IgbtJacobianStamp& s = kIgbtJacobianStamps[k];
        IgbtAddComplex(here.jacobian[k], R(s.sign) * m * here.partials[s.partial]);
    }
    IgbtAcBranch(here.colEe, m * gmin, R(0));
    IgbtAcBranch(here.bbEmit, m * gmin, R(0));
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, IGBTacLoad)

} // namespace tarvex
