// Parameter tables and setters of the Mextram 504 transistor, and the defaults and
// ranges that set-up gives the model parameters. The setters only store values and
// given bits; set-up fills in the defaults of the parameters not given and then forces
// every value into its range, given or not, silently.
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tarvex {

const ParameterRow MEX504instanceParams[7] = {
    {L"off", 2, kParamFlag},  {L"icvbe", 3, kParamReal},   {L"icvce", 4, kParamReal}, {L"area", 1, kParamReal},
    {L"ic", 5, kParamRealList}, {L"m", 7, kParamReal}, {L"temp", 6, kParamReal},
};
// Rows that share an id are aliases (tref, tnom).
const ParameterRow MEX504modelParams[82] = {
    {L"npn", 100, kParamFlag},    {L"pnp", 101, kParamFlag},    {L"tref", 102, kParamReal},
    {L"tnom", 102, kParamReal},   {L"dta", 103, kParamReal},    {L"exmod", 104, kParamInteger},
    {L"exphi", 105, kParamInteger}, {L"exavl", 106, kParamInteger}, {L"is", 107, kParamReal},
    {L"ik", 108, kParamReal},     {L"ver", 109, kParamReal},    {L"vef", 110, kParamReal},
    {L"bf", 111, kParamReal},     {L"ibf", 112, kParamReal},    {L"mlf", 113, kParamReal},
    {L"xibi", 114, kParamReal},   {L"izeb", 115, kParamReal},   {L"nzeb", 116, kParamReal},
    {L"bri", 117, kParamReal},    {L"ibr", 118, kParamReal},    {L"vlr", 119, kParamReal},
    {L"xext", 120, kParamReal},   {L"wavl", 121, kParamReal},   {L"vavl", 122, kParamReal},
    {L"sfh", 123, kParamReal},    {L"re", 124, kParamReal},     {L"rbc", 125, kParamReal},
    {L"rbv", 126, kParamReal},    {L"rcc", 127, kParamReal},    {L"rcblx", 128, kParamReal},
    {L"rcbli", 129, kParamReal},  {L"rcv", 130, kParamReal},    {L"scrcv", 131, kParamReal},
    {L"ihc", 132, kParamReal},    {L"axi", 133, kParamReal},    {L"cje", 134, kParamReal},
    {L"vde", 135, kParamReal},    {L"pe", 136, kParamReal},     {L"xcje", 137, kParamReal},
    {L"cbeo", 138, kParamReal},   {L"cjc", 139, kParamReal},    {L"vdc", 140, kParamReal},
    {L"pc", 141, kParamReal},     {L"xp", 142, kParamReal},     {L"mc", 143, kParamReal},
    {L"xcjc", 144, kParamReal},   {L"cbco", 145, kParamReal},   {L"mtau", 146, kParamReal},
    {L"taue", 147, kParamReal},   {L"taub", 148, kParamReal},   {L"tepi", 149, kParamReal},
    {L"taur", 150, kParamReal},   {L"deg", 151, kParamReal},    {L"xrec", 152, kParamReal},
    {L"aqbo", 153, kParamReal},   {L"ae", 154, kParamReal},     {L"ab", 155, kParamReal},
    {L"dais", 156, kParamReal},   {L"aepi", 157, kParamReal},   {L"aex", 158, kParamReal},
    {L"ac", 159, kParamReal},     {L"acbl", 160, kParamReal},   {L"dvgbf", 161, kParamReal},
    {L"dvgbr", 162, kParamReal},  {L"vgb", 163, kParamReal},    {L"vgc", 164, kParamReal},
    {L"vgj", 165, kParamReal},    {L"vgzeb", 166, kParamReal},  {L"avgeb", 167, kParamReal},
    {L"tvgeb", 168, kParamReal},  {L"dvgte", 169, kParamReal},  {L"af", 170, kParamReal},
    {L"kf", 171, kParamReal},     {L"kfn", 172, kParamReal},    {L"kavl", 173, kParamReal},
    {L"iss", 174, kParamReal},    {L"iks", 175, kParamReal},    {L"cjs", 176, kParamReal},
    {L"vds", 177, kParamReal},    {L"ps", 178, kParamReal},     {L"vgs", 179, kParamReal},
    {L"as", 180, kParamReal},
};

namespace {

enum Mex504InstanceParamId : std::uint32_t {
    kMexParamArea = 1,
    kMexParamOff = 2,
    kMexParamIcVbe = 3,
    kMexParamIcVce = 4,
    kMexParamIc = 5,
    kMexParamTemp = 6,
    kMexParamM = 7,
};
enum Mex504ModelParamId : std::uint32_t {
    kMexParamNpn = 100,
    kMexParamPnp = 101,
    kMexParamTref = 102,
    kMexParamDta = 103,
    kMexParamExmod = 104,
    kMexParamExphi = 105,
    kMexParamExavl = 106,
    kMexParamLast = 180,
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Per parameter: the default set-up gives it when not given (NaN: none, the record's 0
// stays), and the range it is forced into afterwards.
struct MexParamRule {
    double fallback, low, high;
};
constexpr std::array<MexParamRule, kMexParamCount> kMexRules = {{
    {2.2e-17, 0, kInf},    {0.1, 1e-12, kInf},   {2.5, 0.01, kInf},    {44, 0.01, kInf},     {215, 1e-4, kInf},
    {2.7e-15, 0, kInf},    {2, 0.1, kInf},       {0, 0, 1},            {0, 0, kInf},         {22, 0, kInf},
    {7, 1e-10, kInf},      {1e-15, 0, kInf},     {0.2, -kInf, kInf},   {0.63, 0, 1},         {1.1e-6, 1e-9, kInf},
    {3, 0.01, kInf},       {0.3, 0, kInf},       {5, -kInf, kInf},     {23, -kInf, kInf},    {18, -kInf, kInf},
    {12, -kInf, kInf},     {0, 0, kInf},         {0, 0, kInf},         {150, 0.001, kInf},   {1250, 0.001, kInf},
    {0.004, 1e-12, kInf},  {0.3, 0.02, kInf},    {7.3e-14, 0, kInf},   {0.95, 0.05, kInf},   {0.4, 0.01, 0.99},
    {0.4, 0, 1},           {0, 0, kInf},         {7.8e-14, 0, kInf},   {0.68, 0.05, kInf},   {0.5, 0.01, 0.99},
    {0.35, 0, 0.99},       {0.5, 0, 1},          {0.032, 0, 1},        {0, 0, kInf},         {1, 0.1, kInf},
    {2e-12, 0, kInf},      {4.2e-12, 0, kInf},   {4.1e-11, 0, kInf},   {5.2e-10, 0, kInf},   {0, -kInf, kInf},
    {0, 0, kInf},          {0.3, -kInf, kInf},   {0, -kInf, kInf},     {1, -kInf, kInf},     {0, -kInf, kInf},
    {2.5, -kInf, kInf},    {0.62, -kInf, kInf},  {2, -kInf, kInf},     {2, -kInf, kInf},     {0.05, -kInf, kInf},
    {0.045, -kInf, kInf},  {1.17, 0.1, kInf},    {1.18, 0.1, kInf},    {1.15, 0.1, kInf},    {1.15, 0.1, kInf},
    {4.73e-4, -kInf, kInf}, {636, -kInf, kInf},  {0.05, -kInf, kInf},  {2, 0.01, kInf},      {2e-11, 0, kInf},
    {2e-11, 0, kInf},      {kNone, 0, 1},        {kNone, 0, kInf},     {kNone, 1e-12, kInf}, {kNone, 0, kInf},
    {kNone, 0.05, kInf},   {kNone, 0.01, 0.99},  {kNone, 0.1, kInf},   {kNone, -kInf, kInf},
}};

template <class T> constexpr InstanceParamRow<&MEX504instance<T>::flags> kMexInstanceRows[] = {
    {kMexParamArea, &MEX504instance<T>::area, kMexAreaGiven},
    {kMexParamOff, ParamRowKind::Flag, kMexOff},
    {kMexParamIcVbe, &MEX504instance<T>::icVBE, kMexIcVbeGiven},
    {kMexParamIcVce, &MEX504instance<T>::icVCE, kMexIcVceGiven},
    {kMexParamIc, {&MEX504instance<T>::icVBE, &MEX504instance<T>::icVCE}, {kMexIcVbeGiven, kMexIcVceGiven}, 2},
    {kMexParamTemp, &MEX504instance<T>::temp, kMexTempGiven, ParamStore::Celsius},
    {kMexParamM, &MEX504instance<T>::m, kMexMGiven},
};

} // namespace

template <class T>
std::uint32_t MEX504param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<MEX504instance<T>&>(*instance), kMexInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t MEX504mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<MEX504model<T>&>(*generic);
    const auto onOff = [&](std::int32_t& sw, unsigned bit) {
        sw = AsInteger(*value) > 0 ? 1 : 0;
        model.SetGiven(bit);
    };
    switch (id) {
    case kMexParamNpn: model.type = 1; return 0;
    case kMexParamPnp: model.type = -1; return 0;
    case kMexParamTref: {
        const R kelvin = AsReal(*value) + R(273.15);
        model.tref = kelvin < R(0) ? R(0) : kelvin; // a NaN stays NaN
        model.SetGiven(kMexTrefBit);
        return 0;
    }
    case kMexParamDta:
        model.dta = AsReal(*value);
        model.SetGiven(kMexDtaBit);
        return 0;
    case kMexParamExmod: onOff(model.exmod, kMexExmodBit); return 0;
    case kMexParamExphi: onOff(model.exphi, kMexExphiBit); return 0;
    case kMexParamExavl: onOff(model.exavl, kMexExavlBit); return 0;
    default: break;
    }
    if (id < kMexFirstRealId || id > kMexParamLast) return 5;
    const std::uint32_t k = id - kMexFirstRealId;
    model.p[k] = AsReal(*value);
    model.SetGiven(kMexFirstRealBit + k);
    return 0;
}

template <class T> void MEX504completeModel(MEX504model<T>& model) {
    using R = typename T::Real;
    if (!model.Given(kMexTrefBit)) model.tref = R(300.15);
    if (!model.Given(kMexExmodBit)) model.exmod = 1;
    if (!model.Given(kMexExphiBit)) model.exphi = 1;
    for (std::size_t k = 0; k < kMexParamCount; ++k) {
        const MexParamRule& rule = kMexRules[k];
        R& v = model.p[k];
        if (!model.Given(kMexFirstRealBit + static_cast<unsigned>(k)) && rule.fallback == rule.fallback)
            v = R(rule.fallback);
        // Comparisons with a NaN fail: it passes unchanged.
        if (v < R(rule.low)) v = R(rule.low);
        if (v > R(rule.high)) v = R(rule.high);
    }
}

#define TARVEX_MEX504_PARAMS(T)                                                                              \
    template std::uint32_t MEX504param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t MEX504mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);  \
    template void MEX504completeModel<T>(MEX504model<T>&);
TARVEX_MEX504_PARAMS(solver_traits::Binary64T)
TARVEX_MEX504_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MEX504_PARAMS

} // namespace tarvex
