// The level 6 MOSFET's parameter tables and setters, and the small slots: the
// truncation-error bound of the three gate charges and the initial conditions
// from the .ic solution. The setters only store values and given bits;
// defaults belong to set-up and the temperature slot.
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/scaffold/fet_instance_rows.h"
#include "engine/devices/scaffold/fet_slots.h"

namespace tarvex {

namespace {

// The temperature is entered in Celsius and kept in kelvin, so 27 is stored as 300.15. The ic row
// fills several voltages from one list and therefore has no given bit of its own.
template <class T, class I = MOS6instance<T>>
constexpr ParamRow<T, I> kMos6OwnInstanceRows[] = {
    {L"temp", kM6iTemp, kParamReal, &I::temp, kFetGivenTemp, L"Instance temperature", ParamStore::Celsius},
    {L"ic", kFetParamIc, kParamRealList, &kFetInitialConditions<T, I>, kNoGivenBit, L"Initial vds, vgs, vbs"},
};

// The joined rows must number kMos6InstanceParamCount, that is 14: the two rows above and twelve
// from the shared size and initial-voltage sets. A row added to any of these sets needs the count
// in the header changed with it.
template <class T, class I = MOS6instance<T>>
constexpr auto kMos6InstanceRows = JoinParamRows(kFetSizeRows<T, I>, kFetInitialVoltageRows<T, I>,
                                                 kMos6OwnInstanceRows<T>);

// The polarity flags choose the type whatever value they carry, given under
// nmos' id; binning limits and the maker's data are read and ignored.
template <class T, class M = MOS6model<T>>
constexpr ParamRow<T, M> kMos6ModelHeadRows[] = {
    {L"vto", kM6pVto, kParamReal, &M::vto, kM6pVto, L"Zero-bias threshold voltage"},
    {L"vt0", kM6pVto, kParamReal, &M::vto, kM6pVto, L"Zero-bias threshold voltage"},
    {L"kv", kM6pKv, kParamReal, &M::kv, kM6pKv, L"Saturation voltage factor"},
    {L"nv", kM6pNv, kParamReal, &M::nv, kM6pNv, L"Saturation voltage coefficient"},
    {L"kc", kM6pKc, kParamReal, &M::kc, kM6pKc, L"Saturation current factor"},
    {L"nc", kM6pNc, kParamReal, &M::nc, kM6pNc, L"Saturation current coefficient"},
    {L"nvth", kM6pNvth, kParamReal, &M::nvth, kM6pNvth, L"Threshold voltage coefficient"},
    {L"ps", kM6pPs, kParamReal, &M::psModel, kM6pPs, L"Sidewall saturation current factor"},
    {L"gamma", kM6pGamma, kParamReal, &M::gamma, kM6pGamma, L"Bulk threshold parameter"},
    {L"gamma1", kM6pGamma1, kParamReal, &M::gamma1, kM6pGamma1, L"Bulk threshold parameter 1"},
    {L"sigma", kM6pSigma, kParamReal, &M::sigma, kM6pSigma, L"Static feedback effect parameter"},
    {L"phi", kM6pPhi, kParamReal, &M::phi, kM6pPhi, L"Surface potential"},
    {L"lambda", kM6pLambda, kParamReal, &M::lambda, kM6pLambda, L"Channel-length modulation"},
    {L"lambda0", kM6pLambda0, kParamReal, &M::lambda0, kM6pLambda0, L"Channel-length modulation parameter 0"},
    {L"lambda1", kM6pLambda1, kParamReal, &M::lambda1, kM6pLambda1, L"Channel-length modulation parameter 1"},
    {L"rd", kM6pRd, kParamReal, &M::rd, kM6pRd, L"Drain ohmic resistance"},
    {L"rs", kM6pRs, kParamReal, &M::rs, kM6pRs, L"Source ohmic resistance"},
    {L"cbd", kM6pCbd, kParamReal, &M::capBD, kM6pCbd, L"Bulk-drain zero-bias junction capacitance"},
    {L"cbs", kM6pCbs, kParamReal, &M::capBS, kM6pCbs, L"Bulk-source zero-bias junction capacitance"},
    {L"is", kM6pIs, kParamReal, &M::is, kM6pIs, L"Bulk junction saturation current"},
    {L"pb", kM6pPb, kParamReal, &M::pb, kM6pPb, L"Bulk junction potential"},
    {L"cgso", kM6pCgso, kParamReal, &M::cgso, kM6pCgso, L"Gate-source overlap capacitance per width"},
    {L"cgdo", kM6pCgdo, kParamReal, &M::cgdo, kM6pCgdo, L"Gate-drain overlap capacitance per width"},
    {L"cgbo", kM6pCgbo, kParamReal, &M::cgbo, kM6pCgbo, L"Gate-bulk overlap capacitance per length"},
    {L"rsh", kM6pRsh, kParamReal, &M::rsh, kM6pRsh, L"Drain and source diffusion sheet resistance"},
    {L"cj", kM6pCj, kParamReal, &M::cj, kM6pCj, L"Bottom junction capacitance per area"},
    {L"mj", kM6pMj, kParamReal, &M::mj, kM6pMj, L"Bottom junction grading coefficient"},
    {L"cjsw", kM6pCjsw, kParamReal, &M::cjsw, kM6pCjsw, L"Sidewall junction capacitance per length"},
    {L"mjsw", kM6pMjsw, kParamReal, &M::mjsw, kM6pMjsw, L"Sidewall junction grading coefficient"},
    {L"js", kM6pJs, kParamReal, &M::js, kM6pJs, L"Bulk junction saturation current per area"},
    {L"ld", kM6pLd, kParamReal, &M::ld, kM6pLd, L"Lateral diffusion"},
    {L"tox", kM6pTox, kParamReal, &M::tox, kM6pTox, L"Gate oxide thickness"},
    {L"u0", kM6pU0, kParamReal, &M::u0, kM6pU0, L"Surface mobility"},
    {L"uo", kM6pU0, kParamReal, &M::u0, kM6pU0, L"Surface mobility"},
    {L"fc", kM6pFc, kParamReal, &M::fc, kM6pFc, L"Forward-bias depletion capacitance coefficient"},
    {L"nmos", kM6pNmos, kParamFlag, Constant(&M::type, 1), kM6pNmos, L"N-channel model"},
    {L"pmos", kM6pPmos, kParamFlag, Constant(&M::type, -1), kM6pNmos, L"P-channel model"},
    {L"tpg", kM6pTpg, kParamInteger, &M::tpg, kM6pTpg,
     L"Gate type: 1 opposite to the substrate, -1 same, 0 aluminium"},
    {L"nsub", kM6pNsub, kParamReal, &M::nsub, kM6pNsub, L"Substrate doping"},
    {L"nss", kM6pNss, kParamReal, &M::nss, kM6pNss, L"Surface state density"},
    {L"tnom", kM6pTnom, kParamReal, &M::tnom, kM6pTnom, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kM6pTnom, kParamReal, &M::tnom, kM6pTnom, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_measured", kM6pTnom, kParamReal, &M::tnom, kM6pTnom, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_abs", kM6pTabs, kParamReal, &M::tAbs, kM6pTabs, L"Absolute device temperature", ParamStore::Celsius},
    {L"t_rel_local", kM6pTrelLocal, kParamReal, &M::tRelLocal, kM6pTrelLocal,
     L"Temperature offset from the instance's parent"},
    {L"t_rel_gobal", kM6pTrelGlobal, kParamReal, &M::tRelGlobal, kM6pTrelGlobal,
     L"Temperature offset from the circuit temperature"},
    {L"lmin", kM6pLmin, kParamReal, ParamAction::Accept, kNoGivenBit, L"Smallest channel length of the bin"},
    {L"lmax", kM6pLmax, kParamReal, ParamAction::Accept, kNoGivenBit, L"Largest channel length of the bin"},
    {L"wmin", kM6pWmin, kParamReal, ParamAction::Accept, kNoGivenBit, L"Smallest channel width of the bin"},
    {L"wmax", kM6pWmax, kParamReal, ParamAction::Accept, kNoGivenBit, L"Largest channel width of the bin"},
};

// The 50 head rows and the four ignored rating rows make the 54 of kMos6ModelParamCount. Four head
// rows are aliases (vt0, uo, tref and t_measured), which leaves 50 distinct ids, 101 to 150,
// exactly the range of given bits the model record reserves. A new alias therefore changes only
// the row count, while a parameter with a new id above 150 also needs that range widened. Since
// aliases share both field and bit, later code cannot tell which spelling was used.
template <class T, class M = MOS6model<T>>
constexpr auto kMos6ModelRows =
    JoinParamRows(kMos6ModelHeadRows<T>, IgnoredRatingRows<T, M>(kM6pVds, kM6pRon, kM6pQg, kM6pMfg).rows);

} // namespace

// One table serves both number types: only the member pointers in the rows depend on T, while
// names, ids, kinds and descriptions do not. The Binary64T rows are therefore as good a source as
// the others.
constexpr ParameterRowTable<kMos6InstanceParamCount> MOS6instanceParamTable =
    ParameterRowsOf(kMos6InstanceRows<solver_traits::Binary64T>.rows);
// The descriptor publishes this table for either number type together with kMos6ModelParamCount,
// so the table's size and that constant have to agree.
constexpr ParameterRowTable<kMos6ModelParamCount> MOS6modelParamTable =
    ParameterRowsOf(kMos6ModelRows<solver_traits::Binary64T>.rows);

// The setters are built from the same row templates as the tables above, here for the caller's own
// T because the rows point into records of that type. A row added there is thus both listed and
// settable, and the two cannot drift apart.
TARVEX_INSTANCE_PARAM_SETTER(MOS6param, MOS6instance, kMos6InstanceRows)

TARVEX_MODEL_PARAM_SETTER(MOS6mParam, MOS6model, kMos6ModelRows)

template <class T>
void MOS6trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The cast is unchecked: the slot relies on being called only with instances of this device
    // type, as its place in the level 6 descriptor ensures. The model argument stays unnamed
    // because the charges lie in the circuit's state vectors, found from the instance's states
    // offset.
    const auto& here = static_cast<const MOS6instance<T>&>(*instance);
    // Only the gate-source, gate-drain and gate-bulk charges take part in bounding the time step.
    // The bulk junction charges, although the load computes them too, are not passed on.
    FetTruncateCharges(circuit, worker, here.states, {kFcQgs, kFcQgd, kFcQgb});
}

// Unlike the load, this works on the whole circuit in one call, without a worker or a list of
// instance pairs.
template <class T> void MOS6getic(CKTcircuit<T>* circuit) {
    // The three given bits let the shared routine tell an initial voltage set on the instance from
    // one that is absent. They are passed in the order vds, vgs, vbs, the same order as the ic
    // list, and must stay in it because nothing but their position tells them apart.
    FetInitialConditionsFromSolution<MOS6model<T>>(circuit, kMos6Type, kFetGivenIcvds, kFetGivenIcvgs,
                                                   kFetGivenIcvbs);
}

// The header only declares these slots, and their bodies are visible in this source alone. Without
// the instantiations the descriptor, which takes their addresses, would not link.
TARVEX_INSTANTIATE_SLOT(TruncationSlot, MOS6trunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MOS6getic)

} // namespace tarvex
