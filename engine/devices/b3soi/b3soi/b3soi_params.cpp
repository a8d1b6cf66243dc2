// The B3SOI instance-parameter table and setter. The initial conditions
// arrive as one ic list of up to five values (vds, vgs, vbs, ves, vps) or,
// by id only, one at a time.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/expr/param_variant.h"

#include <array>

namespace tarvex {

const ParameterRow B3SOIinstanceParams[kB3soiInstanceParamCount] = {
    {L"l", 2, kParamReal},          {L"w", 1, kParamReal},
    {L"ad", 4, kParamReal},         {L"as", 3, kParamReal},
    {L"pd", 6, kParamReal},         {L"ps", 5, kParamReal},
    {L"nrd", 8, kParamReal},        {L"nrs", 7, kParamReal},
    {L"off", 9, kParamFlag},        {L"ic", 19, kParamRealList},
    {L"bjtoff", 15, kParamInteger}, {L"debug", 21, kParamInteger},
    {L"rth0", 16, kParamReal},      {L"cth0", 17, kParamReal},
    {L"nrb", 18, kParamReal},       {L"frbody", 30, kParamReal},
    {L"soimod", 32, kParamInteger}, {L"nbc", 22, kParamReal},
    {L"nseg", 23, kParamReal},      {L"pdbcp", 24, kParamReal},
    {L"psbcp", 25, kParamReal},     {L"agbcp", 26, kParamReal},
    {L"aebcp", 27, kParamReal},     {L"vbsusr", 28, kParamReal},
    {L"tnodeout", 29, kParamFlag},  {L"rgatemod", 31, kParamInteger},
};

namespace {

constexpr std::uint32_t kB3soiIcList = 19;

template <class T, class I = B3SOIinstance<T>>
constexpr RealParamField<I, typename T::Real> kB3soiInstanceReals[] = {
    {1, &I::w, kSoiGivenW},
    {2, &I::l, kSoiGivenL},
    {3, &I::as, kSoiGivenAs},
    {4, &I::ad, kSoiGivenAd},
    {5, &I::ps, kSoiGivenPs},
    {6, &I::pd, kSoiGivenPd},
    {7, &I::nrs, kSoiGivenNrs},
    {8, &I::nrd, kSoiGivenNrd},
    {10, &I::icVBS, kSoiGivenIcVBS},
    {11, &I::icVDS, kSoiGivenIcVDS},
    {12, &I::icVGS, kSoiGivenIcVGS},
    {13, &I::icVES, kSoiGivenIcVES},
    {14, &I::icVPS, kSoiGivenIcVPS},
    {16, &I::rth0, kSoiGivenRth0},
    {17, &I::cth0, kSoiGivenCth0},
    {18, &I::nrb, kSoiGivenNrb},
    {22, &I::nbc, kSoiGivenNbc},
    {23, &I::nseg, kSoiGivenNseg},
    {24, &I::pdbcp, kSoiGivenPdbcp},
    {25, &I::psbcp, kSoiGivenPsbcp},
    {26, &I::agbcp, kSoiGivenAgbcp},
    {27, &I::aebcp, kSoiGivenAebcp},
    {28, &I::vbsusr, kSoiGivenVbsusr},
    {30, &I::frbody, kSoiGivenFrbody},
};

template <class T, class I = B3SOIinstance<T>>
constexpr RealParamField<I, std::int32_t> kB3soiInstanceIntegers[] = {
    {9, &I::off, kSoiGivenOff},
    {15, &I::bjtoff, kSoiGivenBjtoff},
    {21, &I::debug, kSoiGivenDebug},
    {29, &I::tnodeout, kSoiGivenTnodeout},
    {31, &I::rgatemod, kSoiGivenRgatemod},
    {32, &I::soimod, kSoiGivenSoimod},
};

// ic=vds[,vgs[,vbs[,ves[,vps]]]]: each value present is stored and marked
// given; 5 for an empty list or one of more than five.
template <class T> std::uint32_t B3soiSetInitialConditions(B3SOIinstance<T>& here, ParamVariant<T>& value) {
    using I = B3SOIinstance<T>;
    using R = typename T::Real;
    struct Place {
        R I::*field;
        unsigned bit;
    };
    static constexpr std::array<Place, 5> kOrder = {{{&I::icVDS, kSoiGivenIcVDS},
                                                     {&I::icVGS, kSoiGivenIcVGS},
                                                     {&I::icVBS, kSoiGivenIcVBS},
                                                     {&I::icVES, kSoiGivenIcVES},
                                                     {&I::icVPS, kSoiGivenIcVPS}}};
    const auto& list = AsRealList(value);
    if (list.empty() || list.size() > kOrder.size()) return 5;
    for (std::size_t k = list.size(); k-- > 0;) {
        here.*kOrder[k].field = list[k];
        here.SetGiven(kOrder[k].bit);
    }
    return 0;
}

} // namespace

template <class T>
std::uint32_t B3SOIparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    auto& here = static_cast<B3SOIinstance<T>&>(*instance);
    if (id == kB3soiIcList) return B3soiSetInitialConditions(here, *value);
    if (FetStoreRow(here, kB3soiInstanceReals<T>, id, *value)) return 0;
    if (FetStoreRow(here, kB3soiInstanceIntegers<T>, id, *value)) return 0;
    return 5;
}

#define TARVEX_B3SOI_PARAMS(T)                                                                               \
    template std::uint32_t B3SOIparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);
TARVEX_B3SOI_PARAMS(solver_traits::Binary64T)
TARVEX_B3SOI_PARAMS(solver_traits::Binary80T)
#undef TARVEX_B3SOI_PARAMS

} // namespace tarvex
