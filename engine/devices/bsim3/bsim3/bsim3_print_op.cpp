// The "BSIM3 MOSFETS" section of the operating-point listing: one column per
// live instance, five to a block, with the drain current, the terminal
// voltages, threshold and saturation voltages, conductances and the
// capacitances the load left (times m).
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/scaffold/fet_listing.h"

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

// Prints the operating point by walking the live instances and turning each into one column of
// values. The eleven values common to MOSFETs come first and twelve capacitances follow, in
// exactly the order of these labels, so a row added or moved here needs the same change in the
// value arrays.
constexpr const wchar_t* kBsim3RowLabels[] = {
    L"Name:   ", L"Model:  ", L"Id:     ", L"Vgs:    ", L"Vds:    ", L"Vbs:    ", L"Vth:    ",
    L"Vdsat:  ", L"Gm:     ", L"Gds:    ", L"Gmb     ", L"Cbd:    ", L"Cbs:    ", L"Cgsov:  ",
    L"Cgdov:  ", L"Cgbov:  ", L"dQgdVgb:", L"dQgdVdb:", L"dQgdVsb:", L"dQddVgb:", L"dQddVdb:",
    L"dQddVsb:", L"dQbdVgb:", L"dQbdVdb:", L"dQbdVsb:"};
// The 25 labels less Name and Model, which Column takes as separate arguments.
constexpr std::size_t kBsim3ValueRows = 23;

} // namespace

template <class T> void BSIM3printOp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ModelVectorOf<BSIM3model<T>>& models = ModelsOf<BSIM3model<T>>(circuit);
    if (models.empty()) return;
    FetListing<T> listing(circuit, L"BSIM3 MOSFETS", kBsim3RowLabels, 25);
    FetForEachLiveInstance(models, [&](const BSIM3model<T>& model, BSIM3instance<T>& here) {
        const R m = here.m;
        // An instance without a size-dependent set is still listed, with a gate-bulk overlap of
        // zero.
        const R cgbo = here.pParam ? here.pParam->cgbo : R(0);
        // BSIM3Id already includes m, so the current must not be scaled again.
        const std::array<R, 11> common =
            FetListing<T>::MosfetValues(circuit, here, model.type, BSIM3Id(circuit, &here));
        std::array<R, kBsim3ValueRows> values{};
        std::copy(common.begin(), common.end(), values.begin());
        // The load's intrinsic derivatives are completed with the overlap and junction
        // capacitances between the same terminals: added where a charge meets its own terminal,
        // subtracted across two. With cgdb = -2, cgdo = 1 and m = 2, dQgdVdb prints -6. No such
        // capacitance links drain and source, so cdsb stands alone.
        const std::array<R, kBsim3ValueRows - 11> charges{
            m * here.cgso,
            m * here.cgdo,
            m * cgbo,
            m * (here.cggb + here.cgdo + here.cgso + cgbo),
            m * (here.cgdb - here.cgdo),
            m * (here.cgsb - here.cgso),
            m * (here.cdgb - here.cgdo),
            m * (here.cddb + here.cgdo + here.capbd),
            m * here.cdsb,
            m * (here.cbgb - cgbo),
            m * (here.cbdb - here.capbd),
            m * (here.cbsb - here.capbs),
        };
        std::copy(charges.begin(), charges.end(), values.begin() + 11);
        listing.Column(here.name, model.name, values);
    });
    listing.Finish();
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM3printOp)

} // namespace tarvex
