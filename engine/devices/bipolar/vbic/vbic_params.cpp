// Parameter tables and setters of the VBIC bipolar transistor, and the defaults
// set-up gives the parameters that were not given. The setters only store values
// and given bits; the seven resistances are never stored below 1 mOhm, so no
// internal node ever collapses onto its terminal. An instance temperature arrives
// in degrees Celsius and is kept in kelvin; the model's tnom stays in Celsius.
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <array>
#include <cstdint>

namespace tarvex {

const ParameterRow VBICinstanceParams[7] = {
    {L"area", 1, kParamReal},
    {L"off", 2, kParamFlag},
    {L"ic", 3, kParamRealList},
    {L"icvbe", 4, kParamReal},
    {L"icvce", 5, kParamReal},
    {L"temp", 6, kParamReal},
    {L"m", 8, kParamReal},
};
// Rows that share an id are aliases (tnom, tref).
const ParameterRow VBICmodelParams[111] = {
    {L"npn", 101, kParamFlag},
    {L"pnp", 102, kParamFlag},
    {L"tnom", 103, kParamReal},
    {L"tref", 103, kParamReal},
    {L"rcx", 104, kParamReal},
    {L"rci", 105, kParamReal},
    {L"vo", 106, kParamReal},
    {L"gamm", 107, kParamReal},
    {L"hrcf", 108, kParamReal},
    {L"rbx", 109, kParamReal},
    {L"rbi", 110, kParamReal},
    {L"re", 111, kParamReal},
    {L"rs", 112, kParamReal},
    {L"rbp", 113, kParamReal},
    {L"is", 114, kParamReal},
    {L"nf", 115, kParamReal},
    {L"nr", 116, kParamReal},
    {L"fc", 117, kParamReal},
    {L"cbeo", 118, kParamReal},
    {L"cje", 119, kParamReal},
    {L"pe", 120, kParamReal},
    {L"me", 121, kParamReal},
    {L"aje", 122, kParamReal},
    {L"cbco", 123, kParamReal},
    {L"cjc", 124, kParamReal},
    {L"qco", 125, kParamReal},
    {L"cjep", 126, kParamReal},
    {L"pc", 127, kParamReal},
    {L"mc", 128, kParamReal},
    {L"ajc", 129, kParamReal},
    {L"cjcp", 130, kParamReal},
    {L"ps", 131, kParamReal},
    {L"ms", 132, kParamReal},
    {L"ajs", 133, kParamReal},
    {L"ibei", 134, kParamReal},
    {L"wbe", 135, kParamReal},
    {L"nei", 136, kParamReal},
    {L"iben", 137, kParamReal},
    {L"nen", 138, kParamReal},
    {L"ibci", 139, kParamReal},
    {L"nci", 140, kParamReal},
    {L"ibcn", 141, kParamReal},
    {L"ncn", 142, kParamReal},
    {L"avc1", 143, kParamReal},
    {L"avc2", 144, kParamReal},
    {L"isp", 145, kParamReal},
    {L"wsp", 146, kParamReal},
    {L"nfp", 147, kParamReal},
    {L"ibeip", 148, kParamReal},
    {L"ibenp", 149, kParamReal},
    {L"ibcip", 150, kParamReal},
    {L"ncip", 151, kParamReal},
    {L"ibcnp", 152, kParamReal},
    {L"ncnp", 153, kParamReal},
    {L"vef", 154, kParamReal},
    {L"ver", 155, kParamReal},
    {L"ikf", 156, kParamReal},
    {L"ikr", 157, kParamReal},
    {L"ikp", 158, kParamReal},
    {L"tf", 159, kParamReal},
    {L"qtf", 160, kParamReal},
    {L"xtf", 161, kParamReal},
    {L"vtf", 162, kParamReal},
    {L"itf", 163, kParamReal},
    {L"tr", 164, kParamReal},
    {L"td", 165, kParamReal},
    {L"kfn", 166, kParamReal},
    {L"afn", 167, kParamReal},
    {L"bfn", 168, kParamReal},
    {L"xre", 169, kParamReal},
    {L"xrbi", 170, kParamReal},
    {L"xrci", 171, kParamReal},
    {L"xrs", 172, kParamReal},
    {L"xvo", 173, kParamReal},
    {L"ea", 174, kParamReal},
    {L"eaie", 175, kParamReal},
    {L"eaic", 176, kParamReal},
    {L"eais", 177, kParamReal},
    {L"eane", 178, kParamReal},
    {L"eanc", 179, kParamReal},
    {L"eans", 180, kParamReal},
    {L"xis", 181, kParamReal},
    {L"xii", 182, kParamReal},
    {L"xin", 183, kParamReal},
    {L"tnf", 184, kParamReal},
    {L"tavc", 185, kParamReal},
    {L"rth", 186, kParamReal},
    {L"cth", 187, kParamReal},
    {L"vrt", 188, kParamReal},
    {L"art", 189, kParamReal},
    {L"ccso", 190, kParamReal},
    {L"qbm", 191, kParamReal},
    {L"nkf", 192, kParamReal},
    {L"xikf", 193, kParamReal},
    {L"xrcx", 194, kParamReal},
    {L"xrbx", 195, kParamReal},
    {L"xrbp", 196, kParamReal},
    {L"isrr", 197, kParamReal},
    {L"xisr", 198, kParamReal},
    {L"dear", 199, kParamReal},
    {L"eap", 200, kParamReal},
    {L"vbbe", 201, kParamReal},
    {L"nbbe", 202, kParamReal},
    {L"ibbe", 203, kParamReal},
    {L"tvbbe1", 204, kParamReal},
    {L"tvbbe2", 205, kParamReal},
    {L"tnbbe", 206, kParamReal},
    {L"ebbe", 207, kParamReal},
    {L"dtemp", 208, kParamReal},
    {L"vers", 209, kParamReal},
    {L"vref", 210, kParamReal},
};

namespace {

enum VbicInstanceParamId : std::uint32_t {
    kVbicParamArea = 1,
    kVbicParamOff = 2,
    kVbicParamIc = 3,
    kVbicParamIcVbe = 4,
    kVbicParamIcVce = 5,
    kVbicParamTemp = 6,
    kVbicParamM = 8,
};
constexpr std::uint32_t kVbicModelParamNpn = 101;
constexpr std::uint32_t kVbicModelParamPnp = 102;
constexpr double kVbicLeastResistance = 0.001;

// In parameter order; tnom's 27 is replaced by the circuit's nominal temperature later.
constexpr std::array<double, kVbicParamCount> kVbicDefaults = {
    27, 0.1, 0.1, 0, 0, 1, 0.1, 0.1, 0.1, 0.1,
    0.1, 1e-16, 1, 1, 0.9, 0, 0, 0.75, 0.33, -0.5,
    0, 0, 0, 0, 0.75, 0.33, -0.5, 0, 0.75, 0.33,
    -0.5, 1e-18, 1, 1, 0, 2, 1e-16, 1, 0, 2,
    0, 0, 0, 1, 1, 0, 0, 0, 1, 0,
    2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
    0, 1.12, 1.12, 1.12, 1.12, 1.12, 1.12, 1.12, 3, 3,
    3, 0, 0, 0, 0, 0, 0.1, 0, 0, 0.5,
    0, 0, 0, 0, 1, 0, 0, 1.12, 0, 1,
    1e-6, 0, 0, 0, 0, 0, 1.2, 0,
};

template <class T> constexpr InstanceParamRow<&VBICinstance<T>::given> kVbicInstanceRows[] = {
    {kVbicParamArea, &VBICinstance<T>::area, kVbicAreaGiven},
    {kVbicParamOff, ParamRowKind::Flag, kVbicOff},
    {kVbicParamIc, {&VBICinstance<T>::icVBE, &VBICinstance<T>::icVCE}, {kVbicIcVbeGiven, kVbicIcVceGiven}, 2},
    {kVbicParamIcVbe, &VBICinstance<T>::icVBE, kVbicIcVbeGiven},
    {kVbicParamIcVce, &VBICinstance<T>::icVCE, kVbicIcVceGiven},
    {kVbicParamTemp, &VBICinstance<T>::temp, kVbicTempGiven, ParamStore::Celsius},
    {kVbicParamM, &VBICinstance<T>::m, kVbicMGiven},
};

bool VbicIsResistance(std::uint32_t k) {
    switch (k) {
    case kVbicRcx:
    case kVbicRci:
    case kVbicRbx:
    case kVbicRbi:
    case kVbicRe:
    case kVbicRs:
    case kVbicRbp: return true;
    default: return false;
    }
}

} // namespace

double VBICdefault(VbicParam k) { return kVbicDefaults[k]; }

template <class T>
std::uint32_t VBICparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<VBICinstance<T>&>(*instance), kVbicInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t VBICmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<VBICmodel<T>&>(*generic);
    if (id == kVbicModelParamNpn || id == kVbicModelParamPnp) {
        if (AsInteger(*value) != 0) model.type = id == kVbicModelParamNpn ? 1 : -1;
        return 0;
    }
    if (id < kVbicFirstParamId || id >= kVbicFirstParamId + kVbicParamCount) return 5;
    const auto k = static_cast<VbicParam>(id - kVbicFirstParamId);
    R v = AsReal(*value);
    // A NaN fails the comparison and is kept as it came.
    if (VbicIsResistance(k) && v < R(kVbicLeastResistance)) v = R(kVbicLeastResistance);
    model.p[k] = v;
    model.SetGiven(k);
    return 0;
}

#define TARVEX_VBIC_PARAMS(T)                                                                                \
    template std::uint32_t VBICparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t VBICmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_VBIC_PARAMS(solver_traits::Binary64T)
TARVEX_VBIC_PARAMS(solver_traits::Binary80T)
#undef TARVEX_VBIC_PARAMS

} // namespace tarvex
