// The EKV MOSFET's parameter tables and setters, and the small slots: the
// truncation-error bound of the three gate charges and the initial conditions
// from the .ic solution. The setters only store values and given bits;
// defaults belong to set-up and the temperature slot.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_instance_rows.h"
#include "engine/devices/scaffold/fet_slots.h"

namespace tarvex {

namespace {

// An instance's own rows, each tying a card name to an id, a field and a given bit. The bit
// matters as much as the value: without kFetGivenM EkvSetUpInstance puts m back to 1, and without
// kFetGivenTemp EkvInstanceTemperature replaces temp with the circuit's. The `ic` row carries no
// bit because one list holds three voltages, each with a bit of its own, the ones EKVsetic passes
// on. Temperatures are typed in Celsius but the field holds kelvin, so 27 on the card is stored as
// 300.15.
template <class T, class I = EKVinstance<T>>
constexpr ParamRow<T, I> kEkvOwnInstanceRows[] = {
    {L"ic", kFetParamIc, kParamRealList, &kFetInitialConditions<T, I>, kNoGivenBit, L"Initial vds, vgs, vbs"},
    {L"temp", kEkviTemp, kParamReal, &I::temp, kFetGivenTemp, L"Instance temperature", ParamStore::Celsius},
    {L"m", kEkviM, kParamReal, &I::m, kFetGivenM, L"Multiplier (parallel devices)"},
};

// The rows for size and for the single initial voltages come from templates that take the instance
// type, so their member pointers reach into EKVinstance itself. Only rows particular to this
// device belong in the list above.
template <class T, class I = EKVinstance<T>>
constexpr auto kEkvInstanceRows = JoinParamRows(kFetSizeRows<T, I>, kFetInitialVoltageRows<T, I>,
                                                kEkvOwnInstanceRows<T>);

// The polarity flags choose the type only when set, given under nmos' id;
// binning limits and the maker's data are read and ignored.
template <class T, class M = EKVmodel<T>>
constexpr ParamRow<T, M> kEkvModelHeadRows[] = {
    {L"ekvint", kEkvpEkvint, kParamReal, &M::ekvint, kEkvpEkvint,
     L"Normalised current relation: 0 the charge form, else the interpolation"},
    {L"vto", kEkvpVto, kParamReal, &M::vto, kEkvpVto, L"Long-channel threshold voltage"},
    {L"kp", kEkvpKp, kParamReal, &M::kp, kEkvpKp, L"Transconductance parameter"},
    {L"gamma", kEkvpGamma, kParamReal, &M::gamma, kEkvpGamma, L"Body effect parameter"},
    {L"phi", kEkvpPhi, kParamReal, &M::phi, kEkvpPhi, L"Bulk Fermi potential (twice)"},
    {L"cox", kEkvpCox, kParamReal, &M::cox, kEkvpCox, L"Gate oxide capacitance per area"},
    {L"xj", kEkvpXj, kParamReal, &M::xj, kEkvpXj, L"Junction depth"},
    {L"theta", kEkvpTheta, kParamReal, &M::theta, kEkvpTheta, L"Mobility reduction coefficient"},
    {L"e0", kEkvpE0, kParamReal, &M::e0, kEkvpE0, L"Mobility reduction field (used when not 0)"},
    {L"ucrit", kEkvpUcrit, kParamReal, &M::ucrit, kEkvpUcrit, L"Longitudinal critical field"},
    {L"dw", kEkvpDw, kParamReal, &M::dw, kEkvpDw, L"Channel width correction"},
    {L"dl", kEkvpDl, kParamReal, &M::dl, kEkvpDl, L"Channel length correction"},
    {L"lambda", kEkvpLambda, kParamReal, &M::lambda, kEkvpLambda,
     L"Depletion length coefficient (channel-length modulation)"},
    {L"weta", kEkvpWeta, kParamReal, &M::weta, kEkvpWeta, L"Narrow-channel effect coefficient"},
    {L"leta", kEkvpLeta, kParamReal, &M::leta, kEkvpLeta, L"Short-channel effect coefficient"},
    {L"iba", kEkvpIba, kParamReal, &M::iba, kEkvpIba, L"First impact ionization coefficient"},
    {L"ibb", kEkvpIbb, kParamReal, &M::ibb, kEkvpIbb, L"Second impact ionization coefficient"},
    {L"ibn", kEkvpIbn, kParamReal, &M::ibn, kEkvpIbn, L"Saturation voltage factor of impact ionization"},
    {L"q0", kEkvpQ0, kParamReal, &M::q0, kEkvpQ0, L"Reverse short-channel effect peak charge density"},
    {L"lk", kEkvpLk, kParamReal, &M::lk, kEkvpLk, L"Reverse short-channel effect characteristic length"},
    {L"tcv", kEkvpTcv, kParamReal, &M::tcv, kEkvpTcv, L"Threshold voltage temperature coefficient"},
    {L"bex", kEkvpBex, kParamReal, &M::bex, kEkvpBex, L"Mobility temperature exponent"},
    {L"ucex", kEkvpUcex, kParamReal, &M::ucex, kEkvpUcex, L"Critical field temperature exponent"},
    {L"ibbt", kEkvpIbbt, kParamReal, &M::ibbt, kEkvpIbbt, L"Temperature coefficient of ibb"},
    {L"nqs", kEkvpNqs, kParamReal, &M::nqs, kEkvpNqs, L"Non-quasi-static operation switch"},
    {L"satlim", kEkvpSatlim, kParamReal, &M::satlim, kEkvpSatlim, L"Ratio defining the saturation limit"},
    {L"kf", kEkvpKf, kParamReal, &M::kf, kEkvpKf, L"Flicker noise coefficient"},
    {L"af", kEkvpAf, kParamReal, &M::af, kEkvpAf, L"Flicker noise exponent"},
    {L"is", kEkvpIs, kParamReal, &M::is, kEkvpIs, L"Bulk junction saturation current"},
    {L"js", kEkvpJs, kParamReal, &M::js, kEkvpJs, L"Bulk junction saturation current per area"},
    {L"jsw", kEkvpJsw, kParamReal, &M::jsw, kEkvpJsw,
     L"Bulk junction sidewall saturation current per length"},
    {L"n", kEkvpN, kParamReal, &M::n, kEkvpN, L"Bulk junction emission coefficient"},
    {L"cbd", kEkvpCbd, kParamReal, &M::capBD, kEkvpCbd, L"Bulk-drain zero-bias junction capacitance"},
    {L"cbs", kEkvpCbs, kParamReal, &M::capBS, kEkvpCbs, L"Bulk-source zero-bias junction capacitance"},
    {L"cj", kEkvpCj, kParamReal, &M::cj, kEkvpCj, L"Bottom junction capacitance per area"},
    {L"cjsw", kEkvpCjsw, kParamReal, &M::cjsw, kEkvpCjsw, L"Sidewall junction capacitance per length"},
    {L"mj", kEkvpMj, kParamReal, &M::mj, kEkvpMj, L"Bottom junction grading coefficient"},
    {L"mjsw", kEkvpMjsw, kParamReal, &M::mjsw, kEkvpMjsw, L"Sidewall junction grading coefficient"},
    {L"fc", kEkvpFc, kParamReal, &M::fc, kEkvpFc, L"Forward-bias depletion capacitance coefficient"},
    {L"pb", kEkvpPb, kParamReal, &M::pb, kEkvpPb, L"Bottom junction potential"},
    {L"pbsw", kEkvpPbsw, kParamReal, &M::pbsw, kEkvpPbsw, L"Sidewall junction potential"},
    {L"tt", kEkvpTt, kParamReal, &M::tt, kEkvpTt, L"Bulk junction transit time"},
    {L"cgso", kEkvpCgso, kParamReal, &M::cgso, kEkvpCgso, L"Gate-source overlap capacitance per width"},
    {L"cgdo", kEkvpCgdo, kParamReal, &M::cgdo, kEkvpCgdo, L"Gate-drain overlap capacitance per width"},
    {L"cgbo", kEkvpCgbo, kParamReal, &M::cgbo, kEkvpCgbo, L"Gate-bulk overlap capacitance per length"},
    {L"rs", kEkvpRs, kParamReal, &M::rs, kEkvpRs, L"Source ohmic resistance"},
    {L"rd", kEkvpRd, kParamReal, &M::rd, kEkvpRd, L"Drain ohmic resistance"},
    {L"rsh", kEkvpRsh, kParamReal, &M::rsh, kEkvpRsh, L"Drain and source diffusion sheet resistance"},
    {L"rsc", kEkvpRsc, kParamReal, &M::rsc, kEkvpRsc, L"Source contact resistance"},
    {L"rdc", kEkvpRdc, kParamReal, &M::rdc, kEkvpRdc, L"Drain contact resistance"},
    {L"xti", kEkvpXti, kParamReal, &M::xti, kEkvpXti, L"Junction current temperature exponent"},
    {L"tr1", kEkvpTr1, kParamReal, &M::tr1, kEkvpTr1,
     L"First-order temperature coefficient of the resistances"},
    {L"tr2", kEkvpTr2, kParamReal, &M::tr2, kEkvpTr2,
     L"Second-order temperature coefficient of the resistances"},
    {L"nlevel", kEkvpNlevel, kParamReal, &M::nlevel, kEkvpNlevel,
     L"Noise model: 1 the long-channel forms, else of gm"},
    {L"nmos", kEkvpNmos, kParamFlag, ConstantIfSet(&M::type, 1), kEkvpNmos, L"N-channel model"},
    {L"pmos", kEkvpPmos, kParamFlag, ConstantIfSet(&M::type, -1), kEkvpNmos, L"P-channel model"},
    {L"tnom", kEkvpTnom, kParamReal, &M::tnom, kEkvpTnom, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kEkvpTnom, kParamReal, &M::tnom, kEkvpTnom, L"Parameter measurement temperature",
     ParamStore::Celsius},
};

// Joins the live rows with those accepted only so that a card carrying them can be read. Two pairs
// in the head rows share storage on purpose. `pmos` has its own id but sets the nmos bit, so
// EkvCompleteModel, which tests only that bit before making the model n-channel, leaves a type of
// -1 alone. `tnom` and `tref` share id, field and bit, so either spelling keeps the circuit's
// nominal temperature from being put in. A new parameter needs its row here, its field in EKVmodel
// and, where zero will not do, a default in EkvCompleteModel.
template <class T, class M = EKVmodel<T>>
constexpr auto
    kEkvModelRows = JoinParamRows(kEkvModelHeadRows<T>,
                                  IgnoredBinLimitRows<T, M>(kEkvpLmin, kEkvpLmax, kEkvpWmin, kEkvpWmax).rows,
                                  IgnoredRatingRows<T, M>(kEkvpVds, kEkvpRon, kEkvpQg, kEkvpMfg).rows);

} // namespace

// One table serves as the description for both number types: names, ids, value kinds and texts do
// not depend on T, only the member pointers do. The declared length is kEkvInstanceParamCount,
// which has to keep step with the joined rows.
constexpr ParameterRowTable<kEkvInstanceParamCount> EKVinstanceParamTable =
    ParameterRowsOf(kEkvInstanceRows<solver_traits::Binary64T>.rows);
// Built the same way, with kEkvModelParamCount covering the ignored rows and both spellings of the
// nominal temperature as well.
constexpr ParameterRowTable<kEkvModelParamCount> EKVmodelParamTable =
    ParameterRowsOf(kEkvModelRows<solver_traits::Binary64T>.rows);

// Both setters work from the same joined rows as the tables above, so the names a table lists and
// the fields a setter writes cannot drift apart.
TARVEX_INSTANCE_PARAM_SETTER(EKVparam, EKVinstance, kEkvInstanceRows)

TARVEX_MODEL_PARAM_SETTER(EKVmParam, EKVmodel, kEkvModelRows)

template <class T>
void EKVtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // The cast is unchecked, so this slot may be called only with an EKV instance. Nothing on the
    // record is changed.
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    // The load multiplies each of its stamps by m, so a device with m at 0 has no effect on the
    // circuit and must not shorten the time step either.
    if (here.m == typename T::Real(0)) return;
    // The slots are offsets from the instance's first state: 5, 8 and 11, so an instance starting
    // at 34 is judged on states 39, 42 and 45. FetClassicGateCharges keeps each charge's current
    // in the slot right after it, an order that must survive any change to FetClassicState. The
    // junction charges at 13 and 15 are not in the list and put no bound on the step.
    FetTruncateCharges(circuit, worker, here.states, {kFcQgs, kFcQgd, kFcQgb});
}

// The initial voltages matter when FetClassicChooseBias starts an operating point. If all three
// are zero it may instead start from the threshold on the gate and -1 V on the bulk.
template <class T> void EKVsetic(CKTcircuit<T>* circuit) {
    // The bits go in the order vds, vgs, vbs, as in the `ic` list; swapping two would tie a bit to
    // the wrong voltage.
    FetInitialConditionsFromSolution<EKVmodel<T>>(circuit, kEkvType, kFetGivenIcvds, kFetGivenIcvgs,
                                                  kFetGivenIcvbs);
}

// The slot bodies are templates defined in this source file, so they need explicit instantiation
// for code elsewhere to link to them.
TARVEX_INSTANTIATE_SLOT(TruncationSlot, EKVtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, EKVsetic)

} // namespace tarvex
