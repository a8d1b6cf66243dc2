// The model parameter table and setter of the level 1 MOSFET (its instance
// parameters are the family's). The setters only store
// values and given bits; defaults belong to set-up and the temperature slot.
// Temperatures arrive in degrees Celsius and are kept in kelvin; the two
// temperature offsets stay as given.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_model_rows.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored; the polarity
// flags choose the type whatever value they carry.
template <class T, class M = MOS1model<T>>
constexpr ParamRow<T, M> kMos1ModelOwnRows[] = {
    {L"vto", kMos1pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"vt0", kMos1pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"kp", kMos1pKp, kParamReal, &M::kp, kMosKpGiven, L"Transconductance parameter"},
    {L"gamma", kMos1pGamma, kParamReal, &M::gamma, kMosGammaGiven, L"Bulk threshold parameter"},
    {L"k1", kMos1pK1, kParamReal, &M::k1, kMosK1Given, L"Bulk threshold parameter (gamma's other name)"},
    {L"phi", kMos1pPhi, kParamReal, &M::phi, kMosPhiGiven, L"Surface potential"},
    {L"lambda", kMos1pLambda, kParamReal, &M::lambda, kMosLambdaGiven, L"Channel-length modulation"},
    {L"rd", kMos1pRd, kParamReal, &M::rd, kMosRdGiven, L"Drain ohmic resistance"},
    {L"rs", kMos1pRs, kParamReal, &M::rs, kMosRsGiven, L"Source ohmic resistance"},
    {L"cbd", kMos1pCbd, kParamReal, &M::cbd, kMosCbdGiven, L"Bulk-drain zero-bias junction capacitance"},
    {L"cbs", kMos1pCbs, kParamReal, &M::cbs, kMosCbsGiven, L"Bulk-source zero-bias junction capacitance"},
    {L"is", kMos1pIs, kParamReal, &M::is, kMosIsGiven, L"Bulk junction saturation current"},
    {L"pb", kMos1pPb, kParamReal, &M::pb, kMosPbGiven, L"Bulk junction potential"},
    {L"cgso", kMos1pCgso, kParamReal, &M::cgso, kMosCgsoGiven, L"Gate-source overlap capacitance per width"},
    {L"cgdo", kMos1pCgdo, kParamReal, &M::cgdo, kMosCgdoGiven, L"Gate-drain overlap capacitance per width"},
    {L"cgbo", kMos1pCgbo, kParamReal, &M::cgbo, kMosCgboGiven, L"Gate-bulk overlap capacitance per length"},
    {L"rsh", kMos1pRsh, kParamReal, &M::rsh, kMosRshGiven, L"Drain and source diffusion sheet resistance"},
    {L"cj", kMos1pCj, kParamReal, &M::cj, kMosCjGiven, L"Bottom junction capacitance per area"},
    {L"mj", kMos1pMj, kParamReal, &M::mj, kMosMjGiven, L"Bottom junction grading coefficient"},
    {L"cjsw", kMos1pCjsw, kParamReal, &M::cjsw, kMosCjswGiven, L"Sidewall junction capacitance per length"},
    {L"mjsw", kMos1pMjsw, kParamReal, &M::mjsw, kMosMjswGiven, L"Sidewall junction grading coefficient"},
    {L"js", kMos1pJs, kParamReal, &M::js, kMosJsGiven, L"Bulk junction saturation current per area"},
    {L"tox", kMos1pTox, kParamReal, &M::tox, kMosToxGiven, L"Gate oxide thickness"},
    {L"ld", kMos1pLd, kParamReal, &M::ld, kMosLdGiven, L"Lateral diffusion"},
    {L"wd", kMos1pWd, kParamReal, &M::wd, kMosWdGiven, L"Lateral width diffusion"},
    {L"u0", kMos1pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"uo", kMos1pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"fc", kMos1pFc, kParamReal, &M::fc, kMosFcGiven, L"Forward-bias depletion capacitance coefficient"},
    {L"nmos", kMos1pNmos, kParamFlag, Constant(&M::type, 1), kMosTypeGiven, L"N-channel model"},
    {L"pmos", kMos1pPmos, kParamFlag, Constant(&M::type, -1), kMosTypeGiven, L"P-channel model"},
    {L"nsub", kMos1pNsub, kParamReal, &M::nsub, kMosNsubGiven, L"Substrate doping"},
    {L"tpg", kMos1pTpg, kParamInteger, &M::tpg, kMosTpgGiven,
     L"Gate type: 1 opposite to the substrate, -1 same, 0 aluminium"},
    {L"nss", kMos1pNss, kParamReal, &M::nss, kMosNssGiven, L"Surface state density"},
};

// Joins the level's own rows and the family's groups into one list. Several groups get only the
// first id of a run and count up from it: kMos1pL = 136 leads to kMos1pNrs = 143, and kMos1pNlev =
// 156 to kMos1pJssw = 158. The enum order in mos1_device.h is therefore part of this table, and
// the static_assert there guards the ends of the runs. The ids of the bin limits and ratings are
// passed one by one.
template <class T, class M = MOS1model<T>>
constexpr auto kMos1ModelRows =
    JoinParamRows(MosGeometryRows<T, M>(kMos1pL, kMos1pNrg, kMos1pRg, kMos1pTt).rows, kMos1ModelOwnRows<T>,
                  MosTemperatureRows<T, M>(kMos1pTnom).rows,
                  IgnoredBinLimitRows<T, M>(kMos1pLmin, kMos1pLmax, kMos1pWmin, kMos1pWmax).rows,
                  MosNoiseRows<T, M>(kMos1pNlev).rows,
                  IgnoredRatingRows<T, M>(kMos1pVds, kMos1pRon, kMos1pQg, kMos1pMfg).rows);

} // namespace

// The published table has no number type, so the rows of one type are enough to build it: names,
// ids, kinds and descriptions are the same for both, and only the field pointers differ. The size
// must match the joined list, which is the 33 own rows plus 34 from the shared groups. Adding a
// row means changing 67 here, in TARVEX_MODEL_PARAM_TABLE and in MOS1descriptor together.
constexpr ParameterRowTable<67> MOS1modelParamTable =
    ParameterRowsOf(kMos1ModelRows<solver_traits::Binary64T>.rows);

// The setter is generated from the same rows as the table, so a published id and the field it
// fills cannot drift apart. The id alone selects the target: vto and vt0 both carry 101 and name
// the same field and given bit, so it does not matter which row is found. For nmos and pmos the
// row holds a constant, 1 or -1, and as both write the same type field, the later of the two calls
// decides the polarity.
TARVEX_MODEL_PARAM_SETTER(MOS1mParam, MOS1model, kMos1ModelRows)

} // namespace tarvex
