// Parameter tables and setters of the Gummel-Poon bipolar transistor. The
// setters only store values and given bits; defaults belong to set-up, the
// temperature update and the parasitic transistor's set-up. Temperatures arrive
// in degrees Celsius and are kept in kelvin; temperature differences stay.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvex {

const ParameterRow BJTinstanceParams[7] = {
    {L"off", 2, kParamFlag},
    {L"icvbe", 3, kParamReal},
    {L"icvce", 4, kParamReal},
    {L"area", 1, kParamReal},
    {L"ic", 5, kParamRealList},
    {L"m", 7, kParamReal},
    {L"temp", 6, kParamReal},
};
// Rows that share an id are aliases.
const ParameterRow BJTmodelParams[120] = {
    {L"npn", 101, kParamFlag},
    {L"pnp", 102, kParamFlag},
    {L"lpnp", 103, kParamFlag},
    {L"lnpn", 104, kParamFlag},
    {L"is", 105, kParamReal},
    {L"bf", 106, kParamReal},
    {L"nf", 107, kParamReal},
    {L"vaf", 108, kParamReal},
    {L"va", 108, kParamReal},
    {L"tvaf1", 109, kParamReal},
    {L"tvaf2", 110, kParamReal},
    {L"ikf", 111, kParamReal},
    {L"tikf1", 184, kParamReal},
    {L"tikf2", 185, kParamReal},
    {L"ik", 111, kParamReal},
    {L"ise", 112, kParamReal},
    {L"c2", 112, kParamReal},
    {L"ne", 113, kParamReal},
    {L"br", 114, kParamReal},
    {L"nr", 115, kParamReal},
    {L"nk", 162, kParamReal},
    {L"var", 116, kParamReal},
    {L"tvar1", 117, kParamReal},
    {L"tvar2", 118, kParamReal},
    {L"vb", 116, kParamReal},
    {L"ikr", 119, kParamReal},
    {L"isc", 120, kParamReal},
    {L"c4", 120, kParamReal},
    {L"nc", 121, kParamReal},
    {L"rb", 122, kParamReal},
    {L"irb", 123, kParamReal},
    {L"rbm", 124, kParamReal},
    {L"re", 125, kParamReal},
    {L"rc", 126, kParamReal},
    {L"cje", 127, kParamReal},
    {L"vje", 128, kParamReal},
    {L"pe", 128, kParamReal},
    {L"mje", 129, kParamReal},
    {L"me", 129, kParamReal},
    {L"tf", 130, kParamReal},
    {L"xtf", 131, kParamReal},
    {L"vtf", 132, kParamReal},
    {L"itf", 133, kParamReal},
    {L"ptf", 134, kParamReal},
    {L"cjc", 135, kParamReal},
    {L"vjc", 136, kParamReal},
    {L"pc", 136, kParamReal},
    {L"mjc", 137, kParamReal},
    {L"mc", 137, kParamReal},
    {L"xcjc", 138, kParamReal},
    {L"tr", 139, kParamReal},
    {L"cjs", 140, kParamReal},
    {L"ccs", 140, kParamReal},
    {L"vjs", 141, kParamReal},
    {L"ps", 141, kParamReal},
    {L"mjs", 142, kParamReal},
    {L"ms", 142, kParamReal},
    {L"xtb", 143, kParamReal},
    {L"eg", 144, kParamReal},
    {L"xti", 145, kParamReal},
    {L"pt", 145, kParamReal},
    {L"fc", 146, kParamReal},
    {L"tnom", 147, kParamReal},
    {L"tref", 147, kParamReal},
    {L"kf", 149, kParamReal},
    {L"af", 148, kParamReal},
    {L"subs", 158, kParamInteger},
    {L"tre1", 150, kParamReal},
    {L"tre2", 151, kParamReal},
    {L"trb1", 152, kParamReal},
    {L"trb2", 153, kParamReal},
    {L"trc1", 154, kParamReal},
    {L"trc2", 155, kParamReal},
    {L"trm1", 156, kParamReal},
    {L"trbm1", 156, kParamReal},
    {L"trm2", 157, kParamReal},
    {L"trbm2", 157, kParamReal},
    {L"iss", 163, kParamReal},
    {L"ns", 164, kParamReal},
    {L"xcjc2", 165, kParamReal},
    {L"xcjs", 166, kParamReal},
    {L"cn", 167, kParamReal},
    {L"d", 168, kParamReal},
    {L"gamma", 169, kParamReal},
    {L"qco", 170, kParamReal},
    {L"quasimod", 171, kParamInteger},
    {L"rco", 172, kParamReal},
    {L"vg", 173, kParamReal},
    {L"vo", 174, kParamReal},
    {L"t_measured", 147, kParamReal},
    {L"t_abs", 175, kParamReal},
    {L"t_rel_local", 176, kParamReal},
    {L"t_rel_gobal", 177, kParamReal},
    {L"vceo", 159, kParamReal},
    {L"icrating", 160, kParamReal},
    {L"mfg", 161, kParamString},
    {L"ibc", 178, kParamReal},
    {L"ibe", 179, kParamReal},
    {L"bvcbo", 180, kParamReal},
    {L"nbvcbo", 181, kParamReal},
    {L"tbvcbo1", 182, kParamReal},
    {L"tbvcbo2", 183, kParamReal},
    {L"bvbe", 186, kParamReal},
    {L"ibvbe", 187, kParamReal},
    {L"nbvbe", 188, kParamReal},
    {L"extsub", 189, kParamInteger},
    {L"noiseless", 190, kParamFlag},
    {L"p_is", 191, kParamReal},
    {L"p_bf", 192, kParamReal},
    {L"p_nf", 193, kParamReal},
    {L"p_vaf", 194, kParamReal},
    {L"p_ikf", 195, kParamReal},
    {L"p_tikf1", 196, kParamReal},
    {L"p_tikf2", 197, kParamReal},
    {L"p_isc", 198, kParamReal},
    {L"p_nc", 199, kParamReal},
    {L"p_xtb", 200, kParamReal},
    {L"p_eg", 201, kParamReal},
    {L"p_xti", 202, kParamReal},
    {L"p_renode", 203, kParamInteger},
};

namespace {

template <class T> using BjtRealField = RealParamField<BJTmodel<T>, typename T::Real>;

template <class T> const auto& BjtModelFields() {
    using M = BJTmodel<T>;
    static constexpr BjtRealField<T> kFields[] = {
        {105, &M::is, kBjtIsGiven, ParamStore::Plain},
        {106, &M::bf, kBjtBfGiven, ParamStore::Plain},
        {107, &M::nf, kBjtNfGiven, ParamStore::Plain},
        {108, &M::vaf, kNoGivenBit, ParamStore::Plain},
        {109, &M::tvaf1, kNoGivenBit, ParamStore::Plain},
        {110, &M::tvaf2, kNoGivenBit, ParamStore::Plain},
        {111, &M::ikf, kNoGivenBit, ParamStore::Plain},
        {112, &M::ise, kBjtIseGiven, ParamStore::Plain},
        {113, &M::ne, kBjtNeGiven, ParamStore::Plain},
        {114, &M::br, kBjtBrGiven, ParamStore::Plain},
        {115, &M::nr, kBjtNrGiven, ParamStore::Plain},
        {116, &M::var, kNoGivenBit, ParamStore::Plain},
        {117, &M::tvar1, kNoGivenBit, ParamStore::Plain},
        {118, &M::tvar2, kNoGivenBit, ParamStore::Plain},
        {119, &M::ikr, kBjtIkrGiven, ParamStore::Plain},
        {120, &M::isc, kBjtIscGiven, ParamStore::Plain},
        {121, &M::nc, kBjtNcGiven, ParamStore::Plain},
        {122, &M::rb, kBjtRbGiven, ParamStore::Plain},
        {123, &M::irb, kBjtIrbGiven, ParamStore::Plain},
        {124, &M::rbm, kBjtRbmGiven, ParamStore::Plain},
        {125, &M::re, kBjtReGiven, ParamStore::Plain},
        {126, &M::rc, kBjtRcGiven, ParamStore::Plain},
        {127, &M::cje, kBjtCjeGiven, ParamStore::Plain},
        {128, &M::vje, kBjtVjeGiven, ParamStore::Plain},
        {129, &M::mje, kBjtMjeGiven, ParamStore::Plain},
        {130, &M::tf, kBjtTfGiven, ParamStore::Plain},
        {131, &M::xtf, kBjtXtfGiven, ParamStore::Plain},
        {132, &M::vtf, kBjtVtfGiven, ParamStore::Plain},
        {133, &M::itf, kBjtItfGiven, ParamStore::Plain},
        {134, &M::ptf, kBjtPtfGiven, ParamStore::Plain},
        {135, &M::cjc, kBjtCjcGiven, ParamStore::Plain},
        {136, &M::vjc, kBjtVjcGiven, ParamStore::Plain},
        {137, &M::mjc, kBjtMjcGiven, ParamStore::Plain},
        {138, &M::xcjc, kBjtXcjcGiven, ParamStore::Plain},
        {139, &M::tr, kBjtTrGiven, ParamStore::Plain},
        {141, &M::vjs, kBjtVjsGiven, ParamStore::Plain},
        {142, &M::mjs, kBjtMjsGiven, ParamStore::Plain},
        {143, &M::xtb, kBjtXtbGiven, ParamStore::Plain},
        {144, &M::eg, kBjtEgGiven, ParamStore::Plain},
        {145, &M::xti, kBjtXtiGiven, ParamStore::Plain},
        {146, &M::fc, kBjtFcGiven, ParamStore::Plain},
        {147, &M::tnom, kBjtTnomGiven, ParamStore::Celsius},
        {148, &M::af, kBjtAfGiven, ParamStore::Plain},
        {149, &M::kf, kBjtKfGiven, ParamStore::Plain},
        {150, &M::tre1, kBjtTre1Given, ParamStore::Plain},
        {151, &M::tre2, kBjtTre2Given, ParamStore::Plain},
        {152, &M::trb1, kBjtTrb1Given, ParamStore::Plain},
        {153, &M::trb2, kBjtTrb2Given, ParamStore::Plain},
        {154, &M::trc1, kBjtTrc1Given, ParamStore::Plain},
        {155, &M::trc2, kBjtTrc2Given, ParamStore::Plain},
        {156, &M::trm1, kBjtTrm1Given, ParamStore::Plain},
        {157, &M::trm2, kBjtTrm2Given, ParamStore::Plain},
        {162, &M::nk, kBjtNkGiven, ParamStore::Plain},
        {163, &M::iss, kBjtIssGiven, ParamStore::Plain},
        {164, &M::ns, kBjtNsGiven, ParamStore::Plain},
        {165, &M::xcjc2, kBjtXcjc2Given, ParamStore::Plain},
        {166, &M::xcjs, kBjtXcjsGiven, ParamStore::Plain},
        {167, &M::cn, kBjtCnGiven, ParamStore::Plain},
        {168, &M::d, kBjtDGiven, ParamStore::Plain},
        {169, &M::gamma, kBjtGammaGiven, ParamStore::Plain},
        {170, &M::qco, kBjtQcoGiven, ParamStore::Plain},
        {172, &M::rco, kBjtRcoGiven, ParamStore::Plain},
        {173, &M::vg, kBjtVgGiven, ParamStore::Plain},
        {174, &M::vo, kBjtVoGiven, ParamStore::Plain},
        {175, &M::t_abs, kBjtTabsGiven, ParamStore::Celsius},
        {176, &M::t_rel_local, kBjtTrelLocalGiven, ParamStore::Plain},
        {177, &M::t_rel_gobal, kBjtTrelGlobalGiven, ParamStore::Plain},
        {178, &M::ibc, kBjtIbcGiven, ParamStore::Plain},
        {179, &M::ibe, kBjtIbeGiven, ParamStore::Plain},
        {180, &M::bvcbo, kNoGivenBit, ParamStore::Plain},
        {181, &M::nbvcbo, kNoGivenBit, ParamStore::Plain},
        {182, &M::tbvcbo1, kNoGivenBit, ParamStore::Plain},
        {183, &M::tbvcbo2, kNoGivenBit, ParamStore::Plain},
        {184, &M::tikf1, kNoGivenBit, ParamStore::Plain},
        {185, &M::tikf2, kNoGivenBit, ParamStore::Plain},
        {186, &M::bvbe, kNoGivenBit, ParamStore::Absolute},
        {187, &M::ibvbe, kNoGivenBit, ParamStore::Plain},
        {188, &M::nbvbe, kNoGivenBit, ParamStore::Plain},
    };
    return kFields;
}

// The parasitic transistor's real parameters (p_renode is an integer).
template <class T> using RealPnpField = RealParamField<BJTparasiticPNPmodel<T>, typename T::Real>;

template <class T> const RealPnpField<T>* FindPnpField(std::uint32_t id) {
    using P = BJTparasiticPNPmodel<T>;
    static constexpr RealPnpField<T> kFields[] = {
        {191, &P::p_is, kPnpIsGiven},   {192, &P::p_bf, kPnpBfGiven},    {193, &P::p_nf, kPnpNfGiven},
        {194, &P::p_vaf, kPnpVafGiven}, {195, &P::p_ikf, kNoGivenBit},   {196, &P::p_tikf1, kNoGivenBit},
        {197, &P::p_tikf2, kNoGivenBit}, {198, &P::p_isc, kPnpIscGiven}, {199, &P::p_nc, kPnpNcGiven},
        {200, &P::p_xtb, kPnpXtbGiven}, {201, &P::p_eg, kPnpEgGiven},    {202, &P::p_xti, kPnpXtiGiven},
    };
    return FindParamField(kFields, id);
}

enum BjtModelParamId : std::uint32_t {
    kBjtModelParamNpn = 101,
    kBjtModelParamPnp = 102,
    kBjtModelParamLpnp = 103,
    kBjtModelParamLnpn = 104,
    kBjtModelParamCjs = 140,
    kBjtModelParamSubs = 158,
    kBjtModelParamVceo = 159,
    kBjtModelParamIcrating = 160,
    kBjtModelParamMfg = 161,
    kBjtModelParamQuasimod = 171,
    kBjtModelParamExtsub = 189,
    kBjtModelParamNoiseless = 190,
    kBjtModelParamPrenode = 203,
};

template <class T>
constexpr InstanceParamRow<&BJTinstance<T>::given> kBjtInstanceRows[] = {
    {kBjtParamArea, &BJTinstance<T>::area, kBjtAreaGivenFlag},
    {kBjtParamOff, ParamRowKind::Flag, kBjtOff},
    {kBjtParamIcVbe, &BJTinstance<T>::icVBE, kBjtIcVbeGivenFlag},
    {kBjtParamIcVce, &BJTinstance<T>::icVCE, kBjtIcVceGivenFlag},
    {kBjtParamIc,
     {&BJTinstance<T>::icVBE, &BJTinstance<T>::icVCE},
     {kBjtIcVbeGivenFlag, kBjtIcVceGivenFlag},
     2},
    {kBjtParamTemp, &BJTinstance<T>::temp, kBjtTempGivenFlag, ParamStore::Celsius},
    {kBjtParamM, &BJTinstance<T>::m, kBjtMGivenFlag},
};

template <class T> BJTparasiticPNPmodel<T>& ParasiticBlock(BJTmodel<T>& model) {
    if (!model.parasitic) model.parasitic.reset(new BJTparasiticPNPmodel<T>());
    return *model.parasitic;
}

} // namespace

template <class T>
std::uint32_t BJTparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<BJTinstance<T>&>(*instance), kBjtInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t BJTmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<BJTmodel<T>&>(*generic);
    if (StoreParamById(model, BjtModelFields<T>(), id, *value) == 0) return 0;
    if (const RealPnpField<T>* f = FindPnpField<T>(id)) {
        StoreParamField(ParasiticBlock(model), *f, R(AsReal(*value)));
        return 0;
    }
    switch (id) {
    case kBjtModelParamNpn:
    case kBjtModelParamPnp:
    case kBjtModelParamLpnp:
    case kBjtModelParamLnpn:
        model.type = id == kBjtModelParamNpn || id == kBjtModelParamLnpn ? 1 : -1;
        model.lateral = id == kBjtModelParamLpnp || id == kBjtModelParamLnpn ? 1 : 0;
        return 0;
    case kBjtModelParamCjs:
        // A substrate capacitance of 0 or less is no substrate capacitance.
        if (const R v = AsReal(*value); v > R(0)) {
            model.cjs = v;
            model.SetGiven(kBjtCjsGiven);
        }
        return 0;
    case kBjtModelParamSubs:
        model.subs = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kBjtModelParamQuasimod:
        model.quasimod = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kBjtQuasimodGiven);
        return 0;
    case kBjtModelParamExtsub:
        model.extsub = static_cast<std::int32_t>(std::clamp<std::int64_t>(AsInteger(*value), 0, 2));
        return 0;
    case kBjtModelParamNoiseless:
        model.flags = static_cast<std::uint8_t>(AsInteger(*value) != 0 ? model.flags | 1u : model.flags & ~1u);
        return 0;
    case kBjtModelParamVceo:
    case kBjtModelParamIcrating:
    case kBjtModelParamMfg:
        return 0;
    case kBjtModelParamPrenode: {
        BJTparasiticPNPmodel<T>& block = ParasiticBlock(model);
        block.p_renode = static_cast<std::int32_t>(AsInteger(*value));
        block.SetGiven(kPnpRenodeGiven);
        return 0;
    }
    default:
        return 5;
    }
}

#define TARVEX_BJT_PARAMS(T)                                                                                 \
    template std::uint32_t BJTparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t BJTmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_BJT_PARAMS(solver_traits::Binary64T)
TARVEX_BJT_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BJT_PARAMS

} // namespace tarvex
