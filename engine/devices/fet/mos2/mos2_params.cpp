// The model parameter table and setter of the level 2 MOSFET (its instance
// parameters are the family's). The setter only stores values and given bits;
// defaults belong to set-up and the temperature slot. utra is read and
// ignored with a notice each time it is set.
#include "engine/core/run_log.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos_shared/mos_model_rows.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

// xqc, lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored, utra
// with a notice each time it is set; the polarity flags choose the type whatever value they carry.
template <class T, class M = MOS2model<T>>
constexpr ParamRow<T, M> kMos2ModelOwnRows[] = {
    {L"vto", kMos2pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"vt0", kMos2pVto, kParamReal, &M::vto, kMosVtoGiven, L"Zero-bias threshold voltage"},
    {L"kp", kMos2pKp, kParamReal, &M::kp, kMosKpGiven, L"Transconductance parameter"},
    {L"gamma", kMos2pGamma, kParamReal, &M::gamma, kMosGammaGiven, L"Bulk threshold parameter"},
    {L"k1", kMos2pK1, kParamReal, &M::k1, kMosK1Given, L"Bulk threshold parameter (gamma's other name)"},
    {L"phi", kMos2pPhi, kParamReal, &M::phi, kMosPhiGiven, L"Surface potential"},
    {L"lambda", kMos2pLambda, kParamReal, &M::lambda, kMosLambdaGiven, L"Channel-length modulation"},
    {L"rd", kMos2pRd, kParamReal, &M::rd, kMosRdGiven, L"Drain ohmic resistance"},
    {L"rs", kMos2pRs, kParamReal, &M::rs, kMosRsGiven, L"Source ohmic resistance"},
    {L"cbd", kMos2pCbd, kParamReal, &M::cbd, kMosCbdGiven, L"Bulk-drain zero-bias junction capacitance"},
    {L"cbs", kMos2pCbs, kParamReal, &M::cbs, kMosCbsGiven, L"Bulk-source zero-bias junction capacitance"},
    {L"is", kMos2pIs, kParamReal, &M::is, kMosIsGiven, L"Bulk junction saturation current"},
    {L"pb", kMos2pPb, kParamReal, &M::pb, kMosPbGiven, L"Bulk junction potential"},
    {L"pbsw", kMos2pPbsw, kParamReal, &M::pbsw, kMosPbswGiven, L"Sidewall junction potential"},
    {L"cgso", kMos2pCgso, kParamReal, &M::cgso, kMosCgsoGiven, L"Gate-source overlap capacitance per width"},
    {L"cgdo", kMos2pCgdo, kParamReal, &M::cgdo, kMosCgdoGiven, L"Gate-drain overlap capacitance per width"},
    {L"cgbo", kMos2pCgbo, kParamReal, &M::cgbo, kMosCgboGiven, L"Gate-bulk overlap capacitance per length"},
    {L"rsh", kMos2pRsh, kParamReal, &M::rsh, kMosRshGiven, L"Drain and source diffusion sheet resistance"},
    {L"cj", kMos2pCj, kParamReal, &M::cj, kMosCjGiven, L"Bottom junction capacitance per area"},
    {L"mj", kMos2pMj, kParamReal, &M::mj, kMosMjGiven, L"Bottom junction grading coefficient"},
    {L"cjsw", kMos2pCjsw, kParamReal, &M::cjsw, kMosCjswGiven, L"Sidewall junction capacitance per length"},
    {L"mjsw", kMos2pMjsw, kParamReal, &M::mjsw, kMosMjswGiven, L"Sidewall junction grading coefficient"},
    {L"js", kMos2pJs, kParamReal, &M::js, kMosJsGiven, L"Bulk junction saturation current per area"},
    {L"tox", kMos2pTox, kParamReal, &M::tox, kMosToxGiven, L"Gate oxide thickness"},
    {L"ld", kMos2pLd, kParamReal, &M::ld, kMosLdGiven, L"Lateral diffusion"},
    {L"wd", kMos2pWd, kParamReal, &M::wd, kMosWdGiven, L"Lateral width diffusion"},
    {L"dw", kMos2pWd, kParamReal, &M::wd, kMosWdGiven, L"Width reduction"},
    {L"u0", kMos2pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"uo", kMos2pU0, kParamReal, &M::u0, kMosU0Given, L"Surface mobility"},
    {L"fc", kMos2pFc, kParamReal, &M::fc, kMosFcGiven, L"Forward-bias depletion capacitance coefficient"},
    {L"nmos", kMos2pNmos, kParamFlag, Constant(&M::type, 1), kMosTypeGiven, L"N-channel model"},
    {L"pmos", kMos2pPmos, kParamFlag, Constant(&M::type, -1), kMosTypeGiven, L"P-channel model"},
    {L"nsub", kMos2pNsub, kParamReal, &M::nsub, kMosNsubGiven, L"Substrate doping"},
    {L"tpg", kMos2pTpg, kParamInteger, &M::tpg, kMosTpgGiven,
     L"Gate type: 1 opposite to the substrate, -1 same, 0 aluminium"},
    {L"nss", kMos2pNss, kParamReal, &M::nss, kMosNssGiven, L"Surface state density"},
    {L"delta", kMos2pDelta, kParamReal, &M::delta, kMosDeltaGiven, L"Width effect on the threshold"},
    {L"uexp", kMos2pUexp, kParamReal, &M::uexp, kMosUexpGiven,
     L"Critical field exponent for the mobility degradation"},
    {L"ucrit", kMos2pUcrit, kParamReal, &M::ucrit, kMosUcritGiven,
     L"Critical field for the mobility degradation"},
    {L"vmax", kMos2pVmax, kParamReal, &M::vmax, kMosVmaxGiven, L"Maximum carrier drift velocity"},
    {L"xj", kMos2pXj, kParamReal, &M::xj, kMosXjGiven, L"Metallurgical junction depth"},
    {L"neff", kMos2pNeff, kParamReal, &M::neff, kMosNeffGiven, L"Total channel charge coefficient"},
    {L"nfs", kMos2pNfs, kParamReal, &M::nfs, kMosNfsGiven, L"Fast surface state density"},
    {L"tnom", kMos2pTnom, kParamReal, &M::tnom, kMosTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kMos2pTnom, kParamReal, &M::tnom, kMosTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"kf", kMos2pKf, kParamReal, &M::kf, kMosKfGiven, L"Flicker noise coefficient"},
    {L"af", kMos2pAf, kParamReal, &M::af, kMosAfGiven, L"Flicker noise exponent"},
    {L"utra", kMos2pUtra, kParamReal, Logged(L"Ignoring MOS2 model parameter UTRA\n"), kNoGivenBit,
     L"Transverse field coefficient (ignored)"},
    {L"xqc", kMos2pXqc, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Fraction of the channel charge at the drain (ignored)"},
};

// The full list is the 48 rows above plus 26 from the groups shared between levels, which makes
// the 74 the table declares. The geometry and noise groups receive only the first id of a run and
// count upward from it: kMos2pL is 143, so its run of eight ends at kMos2pNrs, 150. Putting a new
// id inside such a run would shift the parameters behind it onto wrong ids, which the
// static_assert beside the enum guards against. The bin limits and the ratings are passed id by id
// and do not depend on consecutive numbering.
template <class T, class M = MOS2model<T>>
constexpr auto kMos2ModelRows =
    JoinParamRows(MosGeometryRows<T, M>(kMos2pL, kMos2pNrg, kMos2pRg, kMos2pTt).rows, kMos2ModelOwnRows<T>,
                  IgnoredBinLimitRows<T, M>(kMos2pLmin, kMos2pLmax, kMos2pWmin, kMos2pWmax).rows,
                  MosNoiseRows<T, M>(kMos2pNlev).rows,
                  IgnoredRatingRows<T, M>(kMos2pVds, kMos2pRon, kMos2pQg, kMos2pMfg).rows);

} // namespace

constexpr ParameterRowTable<74> MOS2modelParamTable =
    ParameterRowsOf(kMos2ModelRows<solver_traits::Binary64T>.rows);

// The setter is generated from the same rows as the table, so a parameter's name and its
// destination are edited in one place. It receives an id and not the spelling used, which is why
// alias rows must agree on member and given bit: u0 and uo both carry id 123, the member u0 and
// kMosU0Given. The flags nmos and pmos have separate ids but write 1 and -1 to the same type
// member under one bit, so the later of the two decides the polarity. By contrast, gamma and k1
// keep separate members and bits, so setting one leaves the other untouched.
TARVEX_MODEL_PARAM_SETTER(MOS2mParam, MOS2model, kMos2ModelRows)

} // namespace tarvex
