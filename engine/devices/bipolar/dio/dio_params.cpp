// Parameter tables and setters of the junction diode. The setters only store
// values and given bits; defaults belong to set-up and the temperature update.
// Temperatures arrive in degrees Celsius and are kept in kelvin; offsets stay.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string_view>

namespace tarvex {

const ParameterRow DIOinstanceParams[10] = {
    {L"off", 3, kParamFlag},
    {L"temp", 10, kParamReal},
    {L"ic", 2, kParamReal},
    {L"area", 1, kParamReal},
    {L"rpar", 12, kParamReal},
    {L"m", 13, kParamReal},
    {L"mfact", 13, kParamReal},
    {L"mfactor", 13, kParamReal},
    {L"n", 14, kParamReal},
    {L"perim", 15, kParamReal},
};
// Rows that share an id are aliases.
const ParameterRow DIOmodelParams[64] = {
    {L"is", 101, kParamReal},
    {L"leakage", 141, kParamReal},
    {L"ron", 102, kParamReal},
    {L"roff", 103, kParamReal},
    {L"vfwd", 104, kParamReal},
    {L"vrev", 105, kParamReal},
    {L"rrev", 106, kParamReal},
    {L"tnom", 119, kParamReal},
    {L"tref", 119, kParamReal},
    {L"t_measured", 119, kParamReal},
    {L"t_abs", 120, kParamReal},
    {L"t_rel_local", 121, kParamReal},
    {L"t_rel_gobal", 122, kParamReal},
    {L"rs", 107, kParamReal},
    {L"n", 108, kParamReal},
    {L"tt", 109, kParamReal},
    {L"cjo", 110, kParamReal},
    {L"cj0", 110, kParamReal},
    {L"cj", 110, kParamReal},
    {L"vj", 111, kParamReal},
    {L"m", 112, kParamReal},
    {L"mj", 112, kParamReal},
    {L"eg", 113, kParamReal},
    {L"xti", 114, kParamReal},
    {L"kf", 123, kParamReal},
    {L"af", 124, kParamReal},
    {L"fc", 115, kParamReal},
    {L"bv", 116, kParamReal},
    {L"vb", 116, kParamReal},
    {L"ibv", 117, kParamReal},
    {L"d", 118, kParamFlag},
    {L"isr", 125, kParamReal},
    {L"nr", 126, kParamReal},
    {L"ikf", 127, kParamReal},
    {L"ik", 127, kParamReal},
    {L"nbv", 128, kParamReal},
    {L"ibvl", 142, kParamReal},
    {L"nbvl", 143, kParamReal},
    {L"tbv1", 129, kParamReal},
    {L"tbv2", 130, kParamReal},
    {L"tikf", 131, kParamReal},
    {L"trs1", 132, kParamReal},
    {L"trs2", 133, kParamReal},
    {L"vpk", 134, kParamReal},
    {L"ipk", 135, kParamReal},
    {L"iave", 136, kParamReal},
    {L"irms", 137, kParamReal},
    {L"diss", 138, kParamReal},
    {L"mfg", 139, kParamString},
    {L"type", 140, kParamString},
    {L"noiseless", 144, kParamFlag},
    {L"ilimit", 145, kParamReal},
    {L"revilimit", 146, kParamReal},
    {L"epsilon", 167, kParamReal},
    {L"revepsilon", 168, kParamReal},
    {L"vp", 169, kParamReal},
    {L"perim", 170, kParamReal},
    {L"isw", 171, kParamReal},
    {L"ns", 172, kParamReal},
    {L"rsw", 173, kParamReal},
    {L"cjsw", 174, kParamReal},
    {L"vjsw", 175, kParamReal},
    {L"mjsw", 176, kParamReal},
    {L"fcs", 177, kParamReal},
};
void AddRatingWarning(SolverGlobalsCommon& g, std::wstring_view element, std::wstring_view format, double first,
                      double second) {
    g.ratingWarnings.emplace_back(std::wstring(element), FormatWide(format, first, second));
}

namespace {

// The kind a `type` text names (compared ignoring case); kDioKindNone for any other text.
std::uint32_t KindOfTypeText(std::wstring_view text) {
    struct Word {
        const wchar_t* word;
        std::uint32_t kind;
    };
    static constexpr Word kWords[] = {
        {L"silicon", kDioKindSilicon},   {L"Rectifier", kDioKindSilicon}, {L"FastRecovery", kDioKindSilicon},
        {L"Switching", kDioKindSilicon}, {L"Schottky", kDioKindSchottky}, {L"zener", kDioKindZener},
        {L"LED", kDioKindLed},           {L"TVS", kDioKindTvs},           {L"BidirectionalZener", kDioKindBidirectionalZener},
    };
    for (const Word& w : kWords)
        if (EqualsNoCaseSV(text, w.word)) return w.kind;
    return kDioKindNone;
}

template <class T> using DioRealField = RealParamField<DIOmodel<T>, typename T::Real>;

template <class T> const auto& DioModelFields() {
    using M = DIOmodel<T>;
    static constexpr DioRealField<T> kFields[] = {
        {101, &M::is, kDioIsGiven, ParamStore::Plain},
        {102, &M::ron, kDioRonGiven, ParamStore::Plain},
        {103, &M::roff, kDioRoffGiven, ParamStore::Plain},
        {104, &M::vfwd, kDioVfwdGiven, ParamStore::Plain},
        {105, &M::vrev, kDioVrevGiven, ParamStore::Plain},
        {106, &M::rrev, kDioRrevGiven, ParamStore::Plain},
        {107, &M::rs, kDioRsGiven, ParamStore::Plain},
        {108, &M::n, kDioNGiven, ParamStore::Plain},
        {109, &M::tt, kDioTtGiven, ParamStore::Plain},
        {110, &M::cjo, kDioCjoGiven, ParamStore::Plain},
        {111, &M::vj, kDioVjGiven, ParamStore::Plain},
        {112, &M::m, kDioMGiven, ParamStore::Plain},
        {113, &M::eg, kDioEgGiven, ParamStore::Plain},
        {114, &M::xti, kDioXtiGiven, ParamStore::Plain},
        {115, &M::fc, kDioFcGiven, ParamStore::Plain},
        {116, &M::bv, kDioBvGiven, ParamStore::Plain},
        {117, &M::ibv, kDioIbvGiven, ParamStore::Absolute},
        {119, &M::tnom, kDioTnomGiven, ParamStore::Celsius},
        {120, &M::tAbs, kDioTabsGiven, ParamStore::Celsius},
        {121, &M::tRelLocal, kDioTrelLocalGiven, ParamStore::Plain},
        {122, &M::tRelGlobal, kDioTrelGlobalGiven, ParamStore::Plain},
        {123, &M::kf, kDioKfGiven, ParamStore::Plain},
        {124, &M::af, kDioAfGiven, ParamStore::Plain},
        {125, &M::isr, kDioIsrGiven, ParamStore::Plain},
        {126, &M::nr, kDioNrGiven, ParamStore::Plain},
        {127, &M::ikf, kDioIkfGiven, ParamStore::Plain},
        {128, &M::nbv, kDioNbvGiven, ParamStore::Plain},
        {129, &M::tbv1, kDioTbv1Given, ParamStore::Plain},
        {130, &M::tbv2, kDioTbv2Given, ParamStore::Plain},
        {131, &M::tikf, kDioTikfGiven, ParamStore::Plain},
        {132, &M::trs1, kDioTrs1Given, ParamStore::Plain},
        {133, &M::trs2, kDioTrs2Given, ParamStore::Plain},
        {134, &M::vpk, kNoGivenBit, ParamStore::Plain},
        {135, &M::ipk, kNoGivenBit, ParamStore::Plain},
        {136, &M::iave, kNoGivenBit, ParamStore::Plain},
        {137, &M::irms, kNoGivenBit, ParamStore::Plain},
        {138, &M::diss, kNoGivenBit, ParamStore::Plain},
        {141, &M::leakage, kDioLeakageGiven, ParamStore::Plain},
        {142, &M::ibvl, kDioIbvlGiven, ParamStore::Plain},
        {143, &M::nbvl, kDioNbvlGiven, ParamStore::Plain},
        {145, &M::ilimit, kNoGivenBit, ParamStore::Plain},
        {146, &M::revilimit, kNoGivenBit, ParamStore::Plain},
        {167, &M::epsilon, kNoGivenBit, ParamStore::Plain},
        {168, &M::revepsilon, kNoGivenBit, ParamStore::Plain},
        {169, &M::vp, kNoGivenBit, ParamStore::Plain},
        {170, &M::perim, kNoGivenBit, ParamStore::Plain},
        {171, &M::isw, kNoGivenBit, ParamStore::Plain},
        {172, &M::ns, kNoGivenBit, ParamStore::Plain},
        {173, &M::rsw, kNoGivenBit, ParamStore::Plain},
        {174, &M::cjsw, kNoGivenBit, ParamStore::Plain},
        {175, &M::vjsw, kNoGivenBit, ParamStore::Plain},
        {176, &M::mjsw, kNoGivenBit, ParamStore::Plain},
        {177, &M::fcs, kNoGivenBit, ParamStore::Plain},
    };
    return kFields;
}

template <class T> constexpr InstanceParamRow<&DIOinstance<T>::flags> kDioInstanceRows[] = {
    {kDioParamArea, &DIOinstance<T>::area, kDioAreaGiven},
    {kDioParamIc, &DIOinstance<T>::ic, kDioIcGiven},
    {kDioParamOff, ParamRowKind::Flag, kDioOff},
    {kDioParamTemp, &DIOinstance<T>::temp, kDioTempGiven, ParamStore::Celsius},
    {kDioParamRpar, &DIOinstance<T>::rpar, kDioRparGiven},
    {kDioParamM, &DIOinstance<T>::m, kDioMGivenFlag},
    {kDioParamN, &DIOinstance<T>::n, kDioNGivenFlag},
    {kDioParamPerim, &DIOinstance<T>::perim, 0},
};

enum DioModelParamId : std::uint32_t {
    kDioModelParamD = 118,
    kDioModelParamMfg = 139,
    kDioModelParamType = 140,
    kDioModelParamNoiseless = 144,
};

} // namespace

template <class T>
std::uint32_t DIOparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<DIOinstance<T>&>(*instance), kDioInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t DIOmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<DIOmodel<T>&>(*generic);
    if (StoreParamById(model, DioModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kDioModelParamD:
    case kDioModelParamMfg:
        return 0;
    case kDioModelParamType:
        if (const std::uint32_t kind = KindOfTypeText(AsText(*value)); kind != kDioKindNone) model.kind = kind;
        return 0;
    case kDioModelParamNoiseless:
        model.SetBit(kDioNoiseless, AsInteger(*value) != 0);
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_DIO_PARAMS(T)                                                                                 \
    template std::uint32_t DIOparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t DIOmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_DIO_PARAMS(solver_traits::Binary64T)
TARVEX_DIO_PARAMS(solver_traits::Binary80T)
#undef TARVEX_DIO_PARAMS

} // namespace tarvex
