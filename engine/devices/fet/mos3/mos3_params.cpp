// The model parameter table and setter of the level 3 MOSFET (its instance
// parameters are the family's). The setter only stores values and given bits;
// defaults belong to set-up and the temperature slot. xd, alpha and
// input_delta are derived values that a card cannot set.
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/fet/mos_shared/mos_model_rows.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// xqc, lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored; xd,
// alpha and input_delta are derived values that a card cannot set. The polarity
// flags choose the type whatever value they carry.
template <class T, class M = MOS3model<T>>
constexpr ParamRow<T, M> kMos3ModelOwnRows[] = {
    {L"nmos", kMos3pNmos, kParamFlag, Constant(&M::type, 1), kMosTypeGiven, L"N-channel model"},
    {L"pmos", kMos3pPmos, kParamFlag, Constant(&M::type, -1), kMosTypeGiven, L"P-channel model"},
    {L"vto", kMos3pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"vt0", kMos3pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"kp", kMos3pKp, kParamReal, &M::kp, kMosKpGiven, L"Transconductance parameter"},
    {L"gamma", kMos3pGamma, kParamReal, &M::gamma, kMosGammaGiven, L"Bulk threshold parameter"},
    {L"k1", kMos3pK1, kParamReal, &M::k1, kMosK1Given, L"Bulk threshold parameter (gamma's other name)"},
    {L"phi", kMos3pPhi, kParamReal, &M::phi, kMosPhiGiven, L"Surface potential"},
    {L"rd", kMos3pRd, kParamReal, &M::rd, kMosRdGiven, L"Drain ohmic resistance"},
    {L"rs", kMos3pRs, kParamReal, &M::rs, kMosRsGiven, L"Source ohmic resistance"},
    {L"cbd", kMos3pCbd, kParamReal, &M::cbd, kMosCbdGiven, L"Bulk-drain zero-bias junction capacitance"},
    {L"cbs", kMos3pCbs, kParamReal, &M::cbs, kMosCbsGiven, L"Bulk-source zero-bias junction capacitance"},
    {L"is", kMos3pIs, kParamReal, &M::is, kMosIsGiven, L"Bulk junction saturation current"},
    {L"pb", kMos3pPb, kParamReal, &M::pb, kMosPbGiven, L"Bulk junction potential"},
    {L"cgso", kMos3pCgso, kParamReal, &M::cgso, kMosCgsoGiven, L"Gate-source overlap capacitance per width"},
    {L"cgdo", kMos3pCgdo, kParamReal, &M::cgdo, kMosCgdoGiven, L"Gate-drain overlap capacitance per width"},
    {L"cgbo", kMos3pCgbo, kParamReal, &M::cgbo, kMosCgboGiven, L"Gate-bulk overlap capacitance per length"},
    {L"rsh", kMos3pRsh, kParamReal, &M::rsh, kMosRshGiven, L"Drain and source diffusion sheet resistance"},
    {L"cj", kMos3pCj, kParamReal, &M::cj, kMosCjGiven, L"Bottom junction capacitance per area"},
    {L"mj", kMos3pMj, kParamReal, &M::mj, kMosMjGiven, L"Bottom junction grading coefficient"},
    {L"cjsw", kMos3pCjsw, kParamReal, &M::cjsw, kMosCjswGiven, L"Sidewall junction capacitance per length"},
    {L"mjsw", kMos3pMjsw, kParamReal, &M::mjsw, kMosMjswGiven, L"Sidewall junction grading coefficient"},
    {L"js", kMos3pJs, kParamReal, &M::js, kMosJsGiven, L"Bulk junction saturation current per area"},
    {L"tox", kMos3pTox, kParamReal, &M::tox, kMosToxGiven, L"Gate oxide thickness"},
    {L"ld", kMos3pLd, kParamReal, &M::ld, kMosLdGiven, L"Lateral diffusion"},
    {L"wd", kMos3pWd, kParamReal, &M::wd, kMosWdGiven, L"Lateral width diffusion"},
    {L"u0", kMos3pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"uo", kMos3pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"fc", kMos3pFc, kParamReal, &M::fc, kMosFcGiven, L"Forward-bias depletion capacitance coefficient"},
    {L"nsub", kMos3pNsub, kParamReal, &M::nsub, kMosNsubGiven, L"Substrate doping"},
    {L"tpg", kMos3pTpg, kParamInteger, &M::tpg, kMosTpgGiven,
     L"Gate type: 1 opposite to the substrate, -1 same, 0 aluminium"},
    {L"nss", kMos3pNss, kParamReal, &M::nss, kMosNssGiven, L"Surface state density"},
    {L"vmax", kMos3pVmax, kParamReal, &M::vmax, kMosVmaxGiven, L"Maximum carrier drift velocity"},
    {L"xj", kMos3pXj, kParamReal, &M::xj, kMosXjGiven, L"Metallurgical junction depth"},
    {L"nfs", kMos3pNfs, kParamReal, &M::nfs, kMosNfsGiven, L"Fast surface state density"},
    {L"xd", kMos3pXd, kParamReal, ParamAction::Refuse, kNoGivenBit,
     L"Depletion factor (derived, not settable)"},
    {L"alpha", kMos3pAlpha, kParamReal, ParamAction::Refuse, kNoGivenBit, L"Alpha (derived, not settable)"},
    {L"eta", kMos3pEta, kParamReal, &M::eta, kMosEtaGiven, L"Static feedback on the threshold"},
    {L"delta", kMos3pDelta, kParamReal, &M::delta, kMosDeltaGiven, L"Width effect on the threshold"},
    {L"input_delta", kMos3pInputDelta, kParamReal, ParamAction::Refuse, kNoGivenBit,
     L"Width effect as given (derived, not settable)"},
    {L"theta", kMos3pTheta, kParamReal, &M::theta, kMosThetaGiven, L"Mobility modulation"},
    {L"kappa", kMos3pKappa, kParamReal, &M::kappa, kMosKappaGiven, L"Saturation field factor"},
};

// xqc is read and ignored.
template <class T, class M = MOS3model<T>>
constexpr ParamRow<T, M> kMos3ModelTailRows[] = {
    {L"xqc", kMos3pXqc, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Fraction of the channel charge at the drain (ignored)"},
};

// Joins the 42 own rows and the xqc row with five shared groups, which supply the other 34 of the
// 77 rows. A shared group is given the first id of a run and counts up from it: kMos3pL is 147, so
// the geometry run reaches kMos3pNrs at 154, and kMos3pTnom at 141 leads to kMos3pAf at 146. The
// order of enumerators inside such a run is therefore part of the contract, and a new id belongs
// outside the runs. The bin limits and ratings name each id separately. M is passed on because the
// rows hold pointers to members of that record class.
template <class T, class M = MOS3model<T>>
constexpr auto kMos3ModelRows =
    JoinParamRows(MosGeometryRows<T, M>(kMos3pL, kMos3pNrg, kMos3pRg, kMos3pTt).rows, kMos3ModelOwnRows<T>,
                  MosTemperatureRows<T, M>(kMos3pTnom).rows, kMos3ModelTailRows<T>,
                  IgnoredBinLimitRows<T, M>(kMos3pLmin, kMos3pLmax, kMos3pWmin, kMos3pWmax).rows,
                  MosNoiseRows<T, M>(kMos3pNlev).rows,
                  IgnoredRatingRows<T, M>(kMos3pVds, kMos3pRon, kMos3pQg, kMos3pMfg).rows);

} // namespace

// The published table has no number type of its own, so one instantiation of the rows, the
// binary64 one, is enough to build it, and the descriptors of both number types share it. The size
// counts rows, not ids: vto and vt0 take two rows although both carry id 101, and u0 and uo do the
// same with 122. Adding a row, even an alias, means changing 77 here, in the table's declaration
// in mos3_device.h and in the descriptor together.
constexpr ParameterRowTable<77> MOS3modelParamTable =
    ParameterRowsOf(kMos3ModelRows<solver_traits::Binary64T>.rows);

// The setter is built from the same rows as the table, so an id has one meaning in both. It
// receives the id and not the name, so rows that share an id must agree in value type, target
// field and given bit: uo arrives as 122 and lands in u0 under kMosU0Given, just as u0 does. k1 is
// different: it has its own id 175, field and bit, so at this stage it does not touch gamma. nmos
// and pmos write 1 and -1 into the same type field and mark the same bit. The xqc row has no given
// bit, so nothing later can tell that a card carried it.
TARVEX_MODEL_PARAM_SETTER(MOS3mParam, MOS3model, kMos3ModelRows)

} // namespace tarvex
