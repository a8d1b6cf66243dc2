// The BSIM4 convergence test (on the solver threads), the terminal currents
// and voltages of the probes and power legs, and the "BSIM4 MOSFETS" section
// of the operating-point listing. The test predicts the terminal currents at
// the new solution from the last evaluation's conductances; the probes rebuild
// the terminal currents from what the load left on the instance and in state
// 0, so that the four add up to zero.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/scaffold/fet_load.h"
#include "engine/devices/scaffold/fet_probes.h"
#include "engine/devices/scaffold/fet_listing.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

// Compares the currents of the last evaluation with a linear prediction at the new node voltages,
// and turns the same stored currents into probe values and listing columns. The test forms voltage
// changes against state 0, multiplies them by the stored conductances and ends at the first
// current that is too far off. Both it and the probes depend on the load having run, since they
// evaluate no model equations themselves. Stored values are per device and in the model's
// polarity, so the probes multiply by type and m on the way out, and the listing takes its drain
// current from BSIM4Id.
template <class T>
void BSIM4convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    using R = typename T::Real;
    const FetTolerance<R> tol(circuit);
    const std::vector<R>& x = circuit->CKTrhsOld;
    const std::vector<R>& s0 = circuit->states[0];
    FetConvergencePass<BSIM4model<T>, BSIM4instance<T>>(
        pairs, circuit, worker, kBsim4Type, [&](const BSIM4model<T>& model, const BSIM4instance<T>& here) {
            // Brings the node voltages into the polarity that state 0 is kept in; without it the
            // differences for a p-channel device would compare opposite signs.
            const R type = static_cast<R>(model.type);
            const auto at = [&](Bsim4Node n) { return x[static_cast<std::size_t>(here.Node(n))]; };
            const R sp = at(kB4NodeSP);
            const R vds = type * (at(kB4NodeDP) - sp), vgs = type * (at(kB4NodeGP) - sp);
            const R vbs = type * (at(kB4NodeBP) - sp), vdbs = type * (at(kB4NodeDB) - sp);
            const R vsbs = type * (at(kB4NodeSB) - sp), vses = type * (at(kB4NodeS) - sp);
            const R vdes = type * (at(kB4NodeD) - sp);
            const std::size_t st = here.states;
            const auto s = [&](std::size_t k) { return s0[st + k]; };
            const R vbd = vbs - vds, vgd = vgs - vds, vdbd = vdbs - vds;
            const R delvbd = vbd - s(kB4Vbd), delvdbd = vdbd - s(kB4Vdbd);
            // vgd has no state slot, so its old value is rebuilt from vgs and vds: going from 0.7
            // and 1.0 to 0.75 and 1.1 moves vgd from -0.3 to -0.35, a change of -0.05.
            const R delvgd = vgd - (s(kB4Vgs) - s(kB4Vds)), delvds = vds - s(kB4Vds);
            const R delvgs = vgs - s(kB4Vgs), delvbs = vbs - s(kB4Vbs), delvsbs = vsbs - s(kB4Vsbs);
            const R delvses = vses - s(kB4Vses);
            // Old voltage across the drain series resistance, d to d', as both slots are measured
            // from s'; the next line gives its change.
            const R vdedo = s(kB4Vdes) - s(kB4Vds);
            const R delvded = vdes - vds - vdedo;
            // With the body network on, the junctions hang on the db and sb nodes, so their
            // changes are taken there; the channel's body terms keep using b'.
            const R delvbdJct = here.rbodymod != 0 ? delvdbd : delvbd;
            const R delvbsJct = here.rbodymod != 0 ? delvsbs : delvbs;
            R Idtot, cdhat, Igstot, cgshat, Igdtot, cgdhat;
            const R Igbtot = here.Igb;
            R cgbhat;
            // The conductances are stored in the channel's own frame. In forward mode gm, gmbs and
            // gds therefore go with the changes of vgs, vbs and vds.
            if (here.mode >= 0) {
                Idtot = here.cd + here.csub - here.cbd + here.Igidl;
                cdhat = Idtot - here.gbd * delvbdJct + (here.gmbs + here.gbbs + here.ggidlb) * delvbs +
                        (here.gm + here.gbgs + here.ggidlg) * delvgs +
                        (here.gds + here.gbds + here.ggidld) * delvds;
                Igstot = here.Igs + here.Igcs;
                cgshat = Igstot + (here.gIgsg + here.gIgcsg) * delvgs + here.gIgcsd * delvds +
                         here.gIgcsb * delvbs;
                Igdtot = here.Igd + here.Igcd;
                cgdhat = Igdtot + here.gIgdg * delvgd + here.gIgcdg * delvgs + here.gIgcdd * delvds +
                         here.gIgcdb * delvbs;
                cgbhat = Igbtot + here.gIgbg * delvgs + here.gIgbd * delvds + here.gIgbb * delvbs;
            } else {
                Idtot = here.cd + here.cbd - here.Igidl;
                // In reverse the drain acts as the source, so gm goes with the change of vgd, gmbs
                // with that of vbd, and gds counts with the opposite sign of vds. The terms of the
                // drain's own leakage, such as ggidlg, still go with the physical vgs.
                cdhat = Idtot + here.gbd * delvbdJct + here.gmbs * delvbd + here.gm * delvgd -
                        (here.gds + here.ggidls) * delvds - here.ggidlg * delvgs - here.ggidlb * delvbs;
                // The channel's tunnelling parts change sides in reverse: Igcd flows at the
                // physical source and Igcs at the drain, as in the noise slot.
                Igstot = here.Igs + here.Igcd;
                cgshat = Igstot + here.gIgsg * delvgs + here.gIgcdg * delvgd - here.gIgcdd * delvds +
                         here.gIgcdb * delvbd;
                Igdtot = here.Igd + here.Igcs;
                cgdhat = Igdtot + (here.gIgdg + here.gIgcsg) * delvgd - here.gIgcsd * delvds +
                         here.gIgcsb * delvbd;
                cgbhat = Igbtot + here.gIgbg * delvgd - here.gIgbd * delvds + here.gIgbb * delvbd;
            }
            // The series currents are conductance times old voltage. Their predictions also need
            // the bias slopes gstotd, gstotg and gstotb, since the conductance itself can move
            // with the bias.
            const R Isestot = here.gstot * s(kB4Vses);
            const R cseshat = Isestot + here.gstot * delvses + here.gstotd * delvds + here.gstotg * delvgs +
                              here.gstotb * delvbs;
            const R Idedtot = here.gdtot * vdedo;
            const R cdedhat = Idedtot + here.gdtot * delvded + here.gdtotd * delvds + here.gdtotg * delvgs +
                              here.gdtotb * delvbs;
            // One current off its prediction is enough to fail the instance, and returning here
            // saves the bulk prediction.
            if (tol.Reached(cdhat, Idtot) || tol.Reached(cseshat, Isestot) || tol.Reached(cdedhat, Idedtot) ||
                tol.Reached(cgshat, Igstot) || tol.Reached(cgdhat, Igdtot) || tol.Reached(cgbhat, Igbtot))
                return true;
            // The bulk total has the same form in both modes; only its slopes differ, because the
            // substrate-current terms move from vgs and vbs to vgd and vbd in reverse.
            const R Ibtot = here.cbs + here.cbd - here.Igidl - here.Igisl - here.csub;
            R cbhat;
            if (here.mode >= 0)
                cbhat = Ibtot + here.gbd * delvbdJct + here.gbs * delvbsJct -
                        (here.gbbs + here.ggidlb) * delvbs - (here.gbgs + here.ggidlg) * delvgs -
                        (here.gbds + here.ggidld) * delvds - here.ggislg * delvgd - here.ggislb * delvbd +
                        here.ggisls * delvds;
            else
                cbhat = Ibtot + here.gbs * delvbsJct + here.gbd * delvbdJct -
                        (here.gbbs + here.ggislb) * delvbd - (here.gbgs + here.ggislg) * delvgd +
                        (here.gbds + here.ggisld - here.ggidls) * delvds - here.ggidlg * delvgs -
                        here.ggidlb * delvbs;
            // The bulk current is the last criterion, so its result decides for an instance whose
            // other currents agreed.
            return tol.Exceeded(cbhat, Ibtot);
        });
}

template <class T> typename T::Real BSIM4Id(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    const BSIM4model<T>& model = FetModelOf<BSIM4model<T>>(circuit, here);
    // With a drain series resistance the current is read from the drop between d and d', using the
    // bias-dependent gdtot when rdsmod is set. Without one there is no drop to measure, so the
    // current is summed from its parts.
    if (here.drainConductance > R(0)) {
        const R g = model.rdsmod != 0 ? here.gdtot : here.drainConductance;
        return here.m * g * FetNodeDrop(circuit, here.Node(kB4NodeD), here.Node(kB4NodeDP));
    }
    const R channel =
        here.mode >= 0 ? here.cd + here.csub - here.cbd + here.Igidl : -here.cd - here.cbd - here.Igidl;
    return static_cast<R>(model.type) * here.m *
           (channel + FetState0(circuit, here.states, kB4Cqd) - here.Igd - here.Igcd);
}

// Adds the tunnelling currents to source, drain, bulk and both channel ends; no mode test is
// needed, as a swap of Igcs and Igcd leaves the sum unchanged.
template <class T> typename T::Real BSIM4Ig(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    const R type = static_cast<R>(FetModelOf<BSIM4model<T>>(circuit, here).type);
    R sum = here.Igs + here.Igd + here.Igb + here.Igcs + here.Igcd;
    // The transient's operating point has no charging current yet.
    if (!FetTransientOperatingPoint(circuit)) sum += FetState0(circuit, here.states, kB4Cqg);
    return type * here.m * sum;
}

template <class T> typename T::Real BSIM4Ib(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    const R type = static_cast<R>(FetModelOf<BSIM4model<T>>(circuit, here).type);
    // Takes the parts of the convergence test's bulk total, then adds the charging current and
    // subtracts Igb, which enters the gate and leaves through the bulk.
    return type * here.m *
           (FetState0(circuit, here.states, kB4Cqb) + here.cbd + here.cbs - here.csub - here.Igidl -
            here.Igisl - here.Igb);
}

namespace {

// The labels have to stay in the order in which MosfetValues delivers its rows after the two
// names, and their number must match the 13 passed to the listing.
constexpr const wchar_t* kBsim4RowLabels[] = {L"Name: ", L"Model:", L"Id:   ", L"Vgs:  ", L"Vds:  ",
                                              L"Vbs:  ", L"Vth:  ", L"Vdsat:", L"Gm:   ", L"Gds:  ",
                                              L"Gmb   ", L"Cbd:  ", L"Cbs:  "};

} // namespace

template <class T> void BSIM4printOp(CKTcircuit<T>* circuit) {
    ModelVectorOf<BSIM4model<T>>& models = ModelsOf<BSIM4model<T>>(circuit);
    // Leaves before the listing is created, so a circuit without these models gets no empty
    // section.
    if (models.empty()) return;
    FetListing<T> listing(circuit, L"BSIM4 MOSFETS", kBsim4RowLabels, 13);
    FetForEachLiveInstance(models, [&](const BSIM4model<T>& model, BSIM4instance<T>& here) {
        // Each instance makes one column. Its current comes from the probe function, so listing
        // and probe agree and both include m.
        listing.Column(here.name, model.name,
                       FetListing<T>::MosfetValues(circuit, here, model.type, BSIM4Id(circuit, &here)));
    });
    // Has to follow the loop, once every column has been added.
    listing.Finish();
}

TARVEX_INSTANTIATE_SLOT(PairsSlot, BSIM4convTest)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM4Id)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM4Ig)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, BSIM4Ib)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM4printOp)

} // namespace tarvex
