// The BSIM3 instance-parameter table and setter, and the small slots: the
// truncation-error bound of the three quasi-static charges and the initial
// conditions from the .ic solution.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/netlist/models/model_types.h"

namespace tarvex {

namespace {

// Instance parameter ids (the initial voltages one by one have no keyword).
enum Bsim3InstanceParam : std::uint32_t {
    kB3iW = 1,
    kB3iL = 2,
    kB3iAs = 3,
    kB3iAd = 4,
    kB3iPs = 5,
    kB3iPd = 6,
    kB3iNrs = 7,
    kB3iNrd = 8,
    kB3iOff = 9,
    kB3iIcvbs = 10,
    kB3iIcvds = 11,
    kB3iIcvgs = 12,
    kB3iIc = 13,
    kB3iNqsmod = 14,
    kB3iAcnqsmod = 15,
    kB3iM = 16,
};

// Values of ic are taken as vds, vgs, vbs, so ic = 5, 2, 0 means vds = 5, vgs = 2 and vbs = 0;
// this is not the order of the ids. Each entry carries its own given bit, which is why the ic row
// itself has none. The leading 3 must match the number of entries.
template <class T, class I = BSIM3instance<T>>
constexpr ParamList<T, I> kBsim3InitialConditions = {
    3, {{{&I::icVDS, kB3GivenIcvds}, {&I::icVGS, kB3GivenIcvgs}, {&I::icVBS, kB3GivenIcvbs}}}};

// off keeps no given bit; the three initial voltages are set one by one by id
// only, on a card through ic.
template <class T, class I = BSIM3instance<T>>
constexpr ParamRow<T, I> kBsim3InstanceRows[] = {
    {L"l", kB3iL, kParamReal, &I::l, kB3GivenL, L"Channel length"},
    {L"w", kB3iW, kParamReal, &I::w, kB3GivenW, L"Channel width"},
    {L"ad", kB3iAd, kParamReal, &I::ad, kB3GivenAd, L"Drain diffusion area"},
    {L"as", kB3iAs, kParamReal, &I::as, kB3GivenAs, L"Source diffusion area"},
    {L"pd", kB3iPd, kParamReal, &I::pd, kB3GivenPd, L"Drain junction perimeter"},
    {L"ps", kB3iPs, kParamReal, &I::ps, kB3GivenPs, L"Source junction perimeter"},
    {L"nrd", kB3iNrd, kParamReal, &I::nrd, kB3GivenNrd, L"Number of squares of the drain diffusion"},
    {L"nrs", kB3iNrs, kParamReal, &I::nrs, kB3GivenNrs, L"Number of squares of the source diffusion"},
    {L"off", kB3iOff, kParamFlag, &I::off, kNoGivenBit, L"Device initially off"},
    {L"nqsmod", kB3iNqsmod, kParamInteger, &I::nqsmod, kB3GivenNqsmod, L"Non-quasi-static model selector"},
    {L"acnqsmod", kB3iAcnqsmod, kParamInteger, &I::acnqsmod, kB3GivenAcnqsmod,
     L"Small-signal non-quasi-static model selector"},
    {L"ic", kB3iIc, kParamRealList, &kBsim3InitialConditions<T>, kNoGivenBit, L"Initial vds, vgs, vbs"},
    {L"m", kB3iM, kParamReal, &I::m, kB3GivenM, L"Multiplier (parallel devices)"},
    {nullptr, kB3iIcvbs, kParamReal, &I::icVBS, kB3GivenIcvbs, L"Initial bulk-source voltage (by id only)"},
    {nullptr, kB3iIcvds, kParamReal, &I::icVDS, kB3GivenIcvds, L"Initial drain-source voltage (by id only)"},
    {nullptr, kB3iIcvgs, kParamReal, &I::icVGS, kB3GivenIcvgs, L"Initial gate-source voltage (by id only)"},
};

} // namespace

// Built from the Binary64T rows alone: keywords, ids, kinds and descriptions are the same literals
// for every number type, and only the member pointers differ. The table size comes from
// kBsim3InstanceParamCount, so a new row and that count have to change together.
constexpr ParameterRowTable<kBsim3InstanceParamCount> BSIM3instanceParamTable =
    ParameterRowsOf<kBsim3InstanceParamCount>(kBsim3InstanceRows<solver_traits::Binary64T>);

// The setter works from the same rows as the table above, so a new parameter needs an id, a field
// on the instance and a row, plus a given bit if its presence must be known later.
TARVEX_INSTANCE_PARAM_SETTER(BSIM3param, BSIM3instance, kBsim3InstanceRows)

template <class T>
void BSIM3trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    // An instance with m = 0 puts no limit on the time step.
    if (here.m == typename T::Real(0)) return;
    // These are slots relative to here.states, and the state layout keeps each charge directly
    // ahead of its current (kB3Qb = 4, kB3Cqb = 5). The charges kB3Qcheq and kB3Qcdump of the same
    // layout are not passed, so they set no bound here.
    FetTruncateCharges(circuit, worker, here.states, {kB3Qb, kB3Qg, kB3Qd});
}

// Leaves the work to the shared FET helper, telling it the device type and the given bits of the
// three initial voltages. The bits go in the order vds, vgs, vbs; they share one enum type, so a
// swapped pair would still compile and mix up the voltages.
template <class T> void BSIM3getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<BSIM3model<T>>(circuit, kBsim3Type, kB3GivenIcvds, kB3GivenIcvgs,
                                                    kB3GivenIcvbs);
}

TARVEX_INSTANTIATE_SLOT(TruncationSlot, BSIM3trunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM3getic)

} // namespace tarvex
