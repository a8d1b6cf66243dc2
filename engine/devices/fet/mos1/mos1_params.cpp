// Parameter tables and setters of the level 1 MOSFET. The setters only store
// values and given bits; defaults belong to set-up and the temperature slot.
// Temperatures arrive in degrees Celsius and are kept in kelvin; the two
// temperature offsets stay as given.
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <vector>

namespace tarvex {

const ParameterRow MOS1instanceParams[17] = {
    {L"l", 2, kParamReal},       {L"w", 1, kParamReal},      {L"ad", 4, kParamReal},
    {L"as", 3, kParamReal},      {L"pd", 6, kParamReal},     {L"ps", 5, kParamReal},
    {L"nrd", 8, kParamReal},     {L"nrs", 7, kParamReal},    {L"nrg", 9, kParamReal},
    {L"nrb", 10, kParamReal},    {L"m", 11, kParamReal},     {L"off", 12, kParamFlag},
    {L"icvds", 15, kParamReal},  {L"icvgs", 16, kParamReal}, {L"icvbs", 14, kParamReal},
    {L"ic", 13, kParamRealList}, {L"temp", 17, kParamReal},
};
// Rows that share an id are aliases.
const ParameterRow MOS1modelParams[67] = {
    {L"l", 136, kParamReal},       {L"w", 137, kParamReal},           {L"ad", 138, kParamReal},
    {L"as", 139, kParamReal},      {L"pd", 140, kParamReal},          {L"ps", 141, kParamReal},
    {L"nrd", 142, kParamReal},     {L"nrs", 143, kParamReal},         {L"nrg", 148, kParamReal},
    {L"nrb", 149, kParamReal},     {L"rg", 144, kParamReal},          {L"rb", 145, kParamReal},
    {L"rds", 146, kParamReal},     {L"n", 147, kParamReal},           {L"tt", 150, kParamReal},
    {L"vto", 101, kParamReal},     {L"vt0", 101, kParamReal},         {L"kp", 102, kParamReal},
    {L"gamma", 103, kParamReal},   {L"k1", 163, kParamReal},          {L"phi", 104, kParamReal},
    {L"lambda", 105, kParamReal},  {L"rd", 106, kParamReal},          {L"rs", 107, kParamReal},
    {L"cbd", 108, kParamReal},     {L"cbs", 109, kParamReal},         {L"is", 110, kParamReal},
    {L"pb", 111, kParamReal},      {L"cgso", 112, kParamReal},        {L"cgdo", 113, kParamReal},
    {L"cgbo", 114, kParamReal},    {L"rsh", 122, kParamReal},         {L"cj", 115, kParamReal},
    {L"mj", 116, kParamReal},      {L"cjsw", 117, kParamReal},        {L"mjsw", 118, kParamReal},
    {L"js", 119, kParamReal},      {L"tox", 120, kParamReal},         {L"ld", 121, kParamReal},
    {L"wd", 151, kParamReal},      {L"u0", 123, kParamReal},          {L"uo", 123, kParamReal},
    {L"fc", 124, kParamReal},      {L"nmos", 128, kParamFlag},        {L"pmos", 129, kParamFlag},
    {L"nsub", 125, kParamReal},    {L"tpg", 126, kParamInteger},      {L"nss", 127, kParamReal},
    {L"tnom", 130, kParamReal},    {L"tref", 130, kParamReal},        {L"t_measured", 130, kParamReal},
    {L"t_abs", 131, kParamReal},   {L"t_rel_local", 132, kParamReal}, {L"t_rel_gobal", 133, kParamReal},
    {L"kf", 134, kParamReal},      {L"af", 135, kParamReal},          {L"lmin", 152, kParamReal},
    {L"lmax", 153, kParamReal},    {L"wmin", 154, kParamReal},        {L"wmax", 155, kParamReal},
    {L"nlev", 156, kParamInteger}, {L"gdsnoi", 157, kParamReal},      {L"jssw", 158, kParamReal},
    {L"vds", 159, kParamReal},     {L"ron", 160, kParamReal},         {L"qg", 161, kParamReal},
    {L"mfg", 162, kParamString},
};

namespace {

enum Mos1ModelParamId : std::uint32_t {
    kMos1ModelParamFirst = 101,
    kMos1ModelParamNmos = 128,
    kMos1ModelParamPmos = 129,
    kMos1ModelParamTpg = 126,
    kMos1ModelParamTnom = 130,
    kMos1ModelParamTabs = 131,
    kMos1ModelParamLmin = 152,
    kMos1ModelParamWmax = 155,
    kMos1ModelParamNlev = 156,
    kMos1ModelParamVds = 159,
    kMos1ModelParamMfg = 162,
    kMos1ModelParamLast = 163,
};

// A real model parameter: its id, the field it fills and its given bit.
template <class T> using Mos1RealField = RealParamField<MOS1model<T>, typename T::Real>;

template <class T> const Mos1RealField<T>* FindMos1RealField(std::uint32_t id) {
    using M = MOS1model<T>;
    static constexpr Mos1RealField<T> kFields[] = {
        {101, &M::vto, kMos1VtoGiven},
        {102, &M::kp, kMos1KpGiven},
        {103, &M::gamma, kMos1GammaGiven},
        {104, &M::phi, kMos1PhiGiven},
        {105, &M::lambda, kMos1LambdaGiven},
        {106, &M::rd, kMos1RdGiven},
        {107, &M::rs, kMos1RsGiven},
        {108, &M::cbd, kMos1CbdGiven},
        {109, &M::cbs, kMos1CbsGiven},
        {110, &M::is, kMos1IsGiven},
        {111, &M::pb, kMos1PbGiven},
        {112, &M::cgso, kMos1CgsoGiven},
        {113, &M::cgdo, kMos1CgdoGiven},
        {114, &M::cgbo, kMos1CgboGiven},
        {115, &M::cj, kMos1CjGiven},
        {116, &M::mj, kMos1MjGiven},
        {117, &M::cjsw, kMos1CjswGiven},
        {118, &M::mjsw, kMos1MjswGiven},
        {119, &M::js, kMos1JsGiven},
        {120, &M::tox, kMos1ToxGiven},
        {121, &M::ld, kMos1LdGiven},
        {122, &M::rsh, kMos1RshGiven},
        {123, &M::u0, kMos1U0Given},
        {124, &M::fc, kMos1FcGiven},
        {125, &M::nsub, kMos1NsubGiven},
        {127, &M::nss, kMos1NssGiven},
        {132, &M::tRelLocal, kMos1TrelLocalGiven},
        {133, &M::tRelGlobal, kMos1TrelGlobalGiven},
        {134, &M::kf, kMos1KfGiven},
        {135, &M::af, kMos1AfGiven},
        {136, &M::defL, kMos1DefLGiven},
        {137, &M::defW, kMos1DefWGiven},
        {138, &M::defAD, kMos1DefAdGiven},
        {139, &M::defAS, kMos1DefAsGiven},
        {140, &M::defPD, kMos1DefPdGiven},
        {141, &M::defPS, kMos1DefPsGiven},
        {142, &M::defNRD, kMos1DefNrdGiven},
        {143, &M::defNRS, kMos1DefNrsGiven},
        {144, &M::rg, kMos1RgGiven},
        {145, &M::rb, kMos1RbGiven},
        {146, &M::rds, kMos1RdsGiven},
        {147, &M::n, kMos1NGiven},
        {148, &M::defNRG, kMos1DefNrgGiven},
        {149, &M::defNRB, kMos1DefNrbGiven},
        {150, &M::tt, kMos1TtGiven},
        {151, &M::wd, kMos1WdGiven},
        {157, &M::gdsnoi, kMos1GdsnoiGiven},
        {158, &M::jssw, kMos1JsswGiven},
        {163, &M::k1, kMos1K1Given},
    };
    return FindParamField(kFields, id);
}

// An instance's real parameter: its field and its given bit.
template <class T> struct Mos1InstanceField {
    std::uint32_t id;
    typename T::Real MOS1instance<T>::*field;
    Mos1InstanceFlag flag;
};

template <class T> const Mos1InstanceField<T>* FindRealInstanceField(std::uint32_t id) {
    using I = MOS1instance<T>;
    static constexpr Mos1InstanceField<T> kFields[] = {
        {kMos1ParamW, &I::w, kMos1WGivenFlag},
        {kMos1ParamL, &I::l, kMos1LGivenFlag},
        {kMos1ParamAs, &I::as, kMos1AsGivenFlag},
        {kMos1ParamAd, &I::ad, kMos1AdGivenFlag},
        {kMos1ParamPs, &I::ps, kMos1PsGivenFlag},
        {kMos1ParamPd, &I::pd, kMos1PdGivenFlag},
        {kMos1ParamNrs, &I::nrs, kMos1NrsGivenFlag},
        {kMos1ParamNrd, &I::nrd, kMos1NrdGivenFlag},
        {kMos1ParamNrg, &I::nrg, kMos1NrgGivenFlag},
        {kMos1ParamNrb, &I::nrb, kMos1NrbGivenFlag},
        {kMos1ParamM, &I::m, kMos1MGivenFlag},
        {kMos1ParamIcVbs, &I::icVBS, kMos1IcVbsGivenFlag},
        {kMos1ParamIcVds, &I::icVDS, kMos1IcVdsGivenFlag},
        {kMos1ParamIcVgs, &I::icVGS, kMos1IcVgsGivenFlag},
    };
    return FindParamField(kFields, id);
}

} // namespace

template <class T>
std::uint32_t MOS1param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<MOS1instance<T>&>(*instance);
    if (const Mos1InstanceField<T>* f = FindRealInstanceField<T>(id)) {
        here.*(f->field) = AsReal(*value);
        here.Mark(f->flag);
        return 0;
    }
    switch (id) {
    case kMos1ParamOff:
        // The flag's presence on the card turns the device off, whatever value it carries.
        here.Mark(kMos1Off);
        return 0;
    case kMos1ParamTemp:
        here.temp = AsReal(*value) + R(physical::kCelsiusToKelvin);
        here.Mark(kMos1TempGivenFlag);
        return 0;
    case kMos1ParamIc: {
        const std::vector<R>& list = AsRealList(*value);
        if (list.empty() || list.size() > 3) return 5;
        here.icVDS = list[0];
        here.Mark(kMos1IcVdsGivenFlag);
        if (list.size() > 1) {
            here.icVGS = list[1];
            here.Mark(kMos1IcVgsGivenFlag);
        }
        if (list.size() > 2) {
            here.icVBS = list[2];
            here.Mark(kMos1IcVbsGivenFlag);
        }
        return 0;
    }
    default:
        return 5;
    }
}

template <class T>
std::uint32_t MOS1mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<MOS1model<T>&>(*generic);
    if (id < kMos1ModelParamFirst || id > kMos1ModelParamLast) return 5;
    if (const Mos1RealField<T>* f = FindMos1RealField<T>(id)) {
        StoreParamField(model, *f, AsReal(*value));
        return 0;
    }
    switch (id) {
    case kMos1ModelParamNmos:
        model.type = 1;
        model.SetGiven(kMos1TypeGiven);
        return 0;
    case kMos1ModelParamPmos:
        model.type = -1;
        model.SetGiven(kMos1TypeGiven);
        return 0;
    case kMos1ModelParamTpg:
        model.tpg = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kMos1TpgGiven);
        return 0;
    case kMos1ModelParamTnom:
        model.tnom = AsReal(*value) + R(physical::kCelsiusToKelvin);
        model.SetGiven(kMos1TnomGiven);
        return 0;
    case kMos1ModelParamTabs:
        model.tAbs = AsReal(*value) + R(physical::kCelsiusToKelvin);
        model.SetGiven(kMos1TabsGiven);
        return 0;
    case kMos1ModelParamNlev:
        model.nlev = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kMos1NlevGiven);
        return 0;
    default:
        // lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored.
        if ((id >= kMos1ModelParamLmin && id <= kMos1ModelParamWmax) ||
            (id >= kMos1ModelParamVds && id <= kMos1ModelParamMfg))
            return 0;
        return 5;
    }
}

// Every AC and noise analysis of a circuit with a MOSFET starts from an operating point.
template <class T> bool MOS1needsOP(CKTcircuit<T>*) {
    return true;
}

#define TARVEX_MOS1_PARAMS(T)                                                                                \
    template std::uint32_t MOS1param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,               \
                                        GENinstance*);                                                       \
    template std::uint32_t MOS1mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);  \
    template bool MOS1needsOP<T>(CKTcircuit<T>*);
TARVEX_MOS1_PARAMS(solver_traits::Binary64T)
TARVEX_MOS1_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MOS1_PARAMS

} // namespace tarvex
