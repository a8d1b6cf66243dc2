// The BSIM4 instance-parameter table and setter, and the small slots: the
// truncation-error bound of the integrated charges and the initial conditions
// from the .ic solution.
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/netlist/models/model_types.h"

namespace tarvex {

namespace {

// Instance parameter ids (the initial voltages one by one have no keyword).
enum Bsim4InstanceParam : std::uint32_t {
    // These ids are separate from the given-bit numbers in Bsim4InstanceGiven and must not stand
    // in for them: w has id 1 and bit 1, but l has id 2 and bit 0. Each row of the table below
    // pairs the two explicitly.
    kB4iW = 1,
    kB4iL = 2,
    kB4iAs = 3,
    kB4iAd = 4,
    kB4iPs = 5,
    kB4iPd = 6,
    kB4iNrs = 7,
    kB4iNrd = 8,
    kB4iOff = 9,
    // Sets all three initial voltages at once and has no given bit of its own; the bits are those
    // of the separate voltages.
    kB4iIc = 10,
    // Ids 11 to 13 write the same fields and given bits as the ic list, so a value set by id can't
    // be told from one set on a card.
    kB4iIcvds = 11,
    kB4iIcvgs = 12,
    kB4iIcvbs = 13,
    kB4iTrnqsmod = 14,
    // Zero means no body network; a nonzero value adds the five body resistances to the noise and
    // the two junction charges to the truncation test. Value 2 also lets the noise slot choose a
    // reduced network.
    kB4iRbodymod = 15,
    // Value 3 is the one that brings the middle gate node gm into play, with a charge of its own
    // in the truncation test.
    kB4iRgatemod = 16,
    kB4iGeomod = 17,
    kB4iRgeomod = 18,
    kB4iNf = 19,
    kB4iMin = 20,
    // Id 21 is unused, so the last id is not the number of parameters: ids run to 38 but there are
    // 37 of them.
    kB4iAcnqsmod = 22,
    // The five body resistances stand in a different order here than in the noise outputs, which
    // run rbps, rbpd, rbpb, rbsb, rbdb, so an offset from this id can't index those.
    kB4iRbdb = 23,
    kB4iRbsb = 24,
    kB4iRbpb = 25,
    kB4iRbps = 26,
    kB4iRbpd = 27,
    kB4iSa = 28,
    kB4iSb = 29,
    kB4iSd = 30,
    kB4iDelvto = 31,
    kB4iXgw = 32,
    kB4iNgcon = 33,
    kB4iSca = 34,
    kB4iScb = 35,
    kB4iScc = 36,
    kB4iSc = 37,
    // The load's results are kept per device; the noise slot and the current probes each multiply
    // by m at the end, so it must not be applied earlier as well.
    kB4iM = 38,
};

// Values are taken by position as vds, vgs, vbs, each marking its own given bit: 1, 0.5, 0 sets
// icVDS to 1, icVGS to 0.5 and icVBS to 0. The leading 3 is the number of entries and has to match
// them.
template <class T, class I = BSIM4instance<T>>
constexpr ParamList<T, I> kBsim4InitialConditions = {
    3, {{{&I::icVDS, kB4GivenIcVDS}, {&I::icVGS, kB4GivenIcVGS}, {&I::icVBS, kB4GivenIcVBS}}}};

// off keeps no given bit; the three initial voltages are set one by one by id
// only, on a card through ic.
template <class T, class I = BSIM4instance<T>>
constexpr ParamRow<T, I> kBsim4InstanceRows[] = {
    {L"l", kB4iL, kParamReal, &I::l, kB4GivenL, L"Channel length"},
    {L"w", kB4iW, kParamReal, &I::w, kB4GivenW, L"Channel width"},
    {L"nf", kB4iNf, kParamReal, &I::nf, kB4GivenNf, L"Number of fingers"},
    {L"sa", kB4iSa, kParamReal, &I::sa, kB4GivenSa,
     L"Distance from the gate edge to the diffusion edge on one side"},
    {L"sb", kB4iSb, kParamReal, &I::sb, kB4GivenSb,
     L"Distance from the gate edge to the diffusion edge on the other side"},
    {L"sd", kB4iSd, kParamReal, &I::sd, kB4GivenSd, L"Distance between neighbouring fingers"},
    {L"sca", kB4iSca, kParamReal, &I::sca, kB4GivenSca,
     L"Integrated first-distribution well proximity factor"},
    {L"scb", kB4iScb, kParamReal, &I::scb, kB4GivenScb,
     L"Integrated second-distribution well proximity factor"},
    {L"scc", kB4iScc, kParamReal, &I::scc, kB4GivenScc,
     L"Integrated third-distribution well proximity factor"},
    {L"sc", kB4iSc, kParamReal, &I::sc, kB4GivenSc, L"Distance to a single well edge"},
    {L"min", kB4iMin, kParamInteger, &I::min, kB4GivenMin,
     L"Minimize the number of drain or source diffusions (fingers)"},
    {L"ad", kB4iAd, kParamReal, &I::ad, kB4GivenAd, L"Drain diffusion area"},
    {L"as", kB4iAs, kParamReal, &I::as, kB4GivenAs, L"Source diffusion area"},
    {L"pd", kB4iPd, kParamReal, &I::pd, kB4GivenPd, L"Drain junction perimeter"},
    {L"ps", kB4iPs, kParamReal, &I::ps, kB4GivenPs, L"Source junction perimeter"},
    {L"nrd", kB4iNrd, kParamReal, &I::nrd, kB4GivenNrd, L"Number of squares of the drain diffusion"},
    {L"nrs", kB4iNrs, kParamReal, &I::nrs, kB4GivenNrs, L"Number of squares of the source diffusion"},
    {L"off", kB4iOff, kParamFlag, &I::off, kNoGivenBit, L"Device initially off"},
    {L"rbdb", kB4iRbdb, kParamReal, &I::rbdb, kB4GivenRbdb,
     L"Resistance from the bulk to the drain-side bulk node"},
    {L"rbsb", kB4iRbsb, kParamReal, &I::rbsb, kB4GivenRbsb,
     L"Resistance from the bulk to the source-side bulk node"},
    {L"rbpb", kB4iRbpb, kParamReal, &I::rbpb, kB4GivenRbpb,
     L"Resistance from the bulk to the internal bulk node"},
    {L"rbps", kB4iRbps, kParamReal, &I::rbps, kB4GivenRbps,
     L"Resistance from the internal bulk node to the source-side bulk node"},
    {L"rbpd", kB4iRbpd, kParamReal, &I::rbpd, kB4GivenRbpd,
     L"Resistance from the internal bulk node to the drain-side bulk node"},
    {L"delvto", kB4iDelvto, kParamReal, &I::delvto, kB4GivenDelvto, L"Threshold voltage shift"},
    {L"xgw", kB4iXgw, kParamReal, &I::xgw, kB4GivenXgw,
     L"Distance from the gate contact to the channel edge"},
    {L"ngcon", kB4iNgcon, kParamReal, &I::ngcon, kB4GivenNgcon, L"Number of gate contacts"},
    {L"trnqsmod", kB4iTrnqsmod, kParamInteger, &I::trnqsmod, kB4GivenTrnqsmod,
     L"Transient non-quasi-static model selector"},
    {L"acnqsmod", kB4iAcnqsmod, kParamInteger, &I::acnqsmod, kB4GivenAcnqsmod,
     L"Small-signal non-quasi-static model selector"},
    {L"rbodymod", kB4iRbodymod, kParamInteger, &I::rbodymod, kB4GivenRbodymod,
     L"Body resistance network selector"},
    {L"rgatemod", kB4iRgatemod, kParamInteger, &I::rgatemod, kB4GivenRgatemod,
     L"Gate resistance model selector"},
    {L"geomod", kB4iGeomod, kParamInteger, &I::geomod, kB4GivenGeomod,
     L"Geometry-dependent parasitics selector"},
    {L"rgeomod", kB4iRgeomod, kParamInteger, &I::rgeomod, kB4GivenRgeomod,
     L"Source and drain resistance geometry selector"},
    {L"ic", kB4iIc, kParamRealList, &kBsim4InitialConditions<T>, kNoGivenBit, L"Initial vds, vgs, vbs"},
    {L"m", kB4iM, kParamReal, &I::m, kB4GivenM, L"Multiplier (parallel devices)"},
    {nullptr, kB4iIcvds, kParamReal, &I::icVDS, kB4GivenIcVDS, L"Initial drain-source voltage (by id only)"},
    {nullptr, kB4iIcvgs, kParamReal, &I::icVGS, kB4GivenIcVGS, L"Initial gate-source voltage (by id only)"},
    {nullptr, kB4iIcvbs, kParamReal, &I::icVBS, kB4GivenIcVBS, L"Initial bulk-source voltage (by id only)"},
};

} // namespace

// The rows are a template because their member pointers depend on the number type; this table is
// built from the Binary64T rows alone. The size is a separate constant and has to be kept in step
// with the rows.
constexpr ParameterRowTable<kBsim4InstanceParamCount> BSIM4instanceParamTable =
    ParameterRowsOf<kBsim4InstanceParamCount>(kBsim4InstanceRows<solver_traits::Binary64T>);

// The setter gets the row template itself, so a new parameter takes an id, a given bit, a field
// and a row, with no assignment code here.
TARVEX_INSTANCE_PARAM_SETTER(BSIM4param, BSIM4instance, kBsim4InstanceRows)

template <class T>
void BSIM4trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    // These three charges are tested for every instance. Each listed slot is a charge whose
    // current sits in the next one, as with kB4Qb at 11 and kB4Cqb at 12; kB4Qs and kB4Qdef have
    // no such current slot and must not be added.
    FetTruncateCharges(circuit, worker, here.states, {kB4Qb, kB4Qg, kB4Qd});
    // The selectors tested from here on are the instance's own, not the model's, because instances
    // of one model may differ in them.
    if (here.trnqsmod != 0) FetTruncateCharges(circuit, worker, here.states, {kB4Qcdump});
    // With the body network on, the source-side and drain-side bulk nodes have their own junction
    // charges, so both are bounded too.
    if (here.rbodymod != 0) FetTruncateCharges(circuit, worker, here.states, {kB4Qbs, kB4Qbd});
    // Gate modes 1 and 2 have a gate resistance but don't use the middle node's charge, hence the
    // test for exactly 3.
    if (here.rgatemod == 3) FetTruncateCharges(circuit, worker, here.states, {kB4Qgmid});
}

// The three bits passed are the ones that both the ic list and the by-id rows set, so a voltage
// given by either route counts as given.
template <class T> void BSIM4getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<BSIM4model<T>>(circuit, kBsim4Type, kB4GivenIcVDS, kB4GivenIcVGS,
                                                    kB4GivenIcVBS);
}

TARVEX_INSTANTIATE_SLOT(TruncationSlot, BSIM4trunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, BSIM4getic)

} // namespace tarvex
