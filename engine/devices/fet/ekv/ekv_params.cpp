// The EKV MOSFET's parameter tables and setters, and the small slots: the
// truncation-error bound of the three gate charges and the initial conditions
// from the .ic solution. The setters only store values and given bits;
// defaults belong to set-up and the temperature slot.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/devices/scaffold/fet_slots.h"

namespace tarvex {

const ParameterRow EKVinstanceParams[kEkvInstanceParamCount] = {
    {L"l", 2, kParamReal},      {L"w", 1, kParamReal},      {L"ad", 4, kParamReal},     {L"as", 3, kParamReal},
    {L"pd", 6, kParamReal},     {L"ps", 5, kParamReal},     {L"nrd", 8, kParamReal},    {L"nrs", 7, kParamReal},
    {L"off", 9, kParamFlag},    {L"icvds", 12, kParamReal}, {L"icvgs", 13, kParamReal}, {L"icvbs", 11, kParamReal},
    {L"ic", 10, kParamRealList}, {L"temp", 18, kParamReal}, {L"m", 46, kParamReal},
};

const ParameterRow EKVmodelParams[kEkvModelParamCount] = {
    {L"ekvint", 152, kParamReal}, {L"vto", 102, kParamReal},    {L"kp", 103, kParamReal},
    {L"gamma", 104, kParamReal},  {L"phi", 105, kParamReal},    {L"cox", 106, kParamReal},
    {L"xj", 107, kParamReal},     {L"theta", 108, kParamReal},  {L"e0", 157, kParamReal},
    {L"ucrit", 109, kParamReal},  {L"dw", 110, kParamReal},     {L"dl", 111, kParamReal},
    {L"lambda", 112, kParamReal}, {L"weta", 113, kParamReal},   {L"leta", 114, kParamReal},
    {L"iba", 115, kParamReal},    {L"ibb", 116, kParamReal},    {L"ibn", 117, kParamReal},
    {L"q0", 153, kParamReal},     {L"lk", 154, kParamReal},     {L"tcv", 118, kParamReal},
    {L"bex", 119, kParamReal},    {L"ucex", 120, kParamReal},   {L"ibbt", 121, kParamReal},
    {L"nqs", 122, kParamReal},    {L"satlim", 123, kParamReal}, {L"kf", 124, kParamReal},
    {L"af", 125, kParamReal},     {L"is", 126, kParamReal},     {L"js", 127, kParamReal},
    {L"jsw", 128, kParamReal},    {L"n", 129, kParamReal},      {L"cbd", 130, kParamReal},
    {L"cbs", 131, kParamReal},    {L"cj", 132, kParamReal},     {L"cjsw", 133, kParamReal},
    {L"mj", 134, kParamReal},     {L"mjsw", 135, kParamReal},   {L"fc", 136, kParamReal},
    {L"pb", 137, kParamReal},     {L"pbsw", 138, kParamReal},   {L"tt", 139, kParamReal},
    {L"cgso", 140, kParamReal},   {L"cgdo", 141, kParamReal},   {L"cgbo", 142, kParamReal},
    {L"rs", 144, kParamReal},     {L"rd", 143, kParamReal},     {L"rsh", 145, kParamReal},
    {L"rsc", 146, kParamReal},    {L"rdc", 147, kParamReal},    {L"xti", 148, kParamReal},
    {L"tr1", 149, kParamReal},    {L"tr2", 150, kParamReal},    {L"nlevel", 151, kParamReal},
    {L"nmos", 155, kParamFlag},   {L"pmos", 156, kParamFlag},   {L"tnom", 101, kParamReal},
    {L"tref", 101, kParamReal},   {L"lmin", 158, kParamReal},   {L"lmax", 159, kParamReal},
    {L"wmin", 160, kParamReal},   {L"wmax", 161, kParamReal},   {L"vds", 162, kParamReal},
    {L"ron", 163, kParamReal},    {L"qg", 164, kParamReal},     {L"mfg", 165, kParamString},
};

namespace {

template <class T, class I = EKVinstance<T>>
constexpr RealParamField<I, typename T::Real> kEkvInstanceRows[] = {
    {1, &I::w, kEkvGivenW},          {2, &I::l, kEkvGivenL},          {3, &I::as, kEkvGivenAs},
    {4, &I::ad, kEkvGivenAd},        {5, &I::ps, kEkvGivenPs},        {6, &I::pd, kEkvGivenPd},
    {7, &I::nrs, kEkvGivenNrs},      {8, &I::nrd, kEkvGivenNrd},      {11, &I::icVBS, kEkvGivenIcvbs},
    {12, &I::icVDS, kEkvGivenIcvds}, {13, &I::icVGS, kEkvGivenIcvgs}, {18, &I::temp, kEkvGivenTemp, ParamStore::Celsius},
    {46, &I::m, kEkvGivenM},
};

// off keeps no given bit: its value sets or clears the flag.
template <class T, class I = EKVinstance<T>>
constexpr RealParamField<I, std::int32_t> kEkvInstanceFlags[] = {{9, &I::off, kNoGivenBit}};

template <class T, class M = EKVmodel<T>>
constexpr RealParamField<M, typename T::Real> kEkvModelRows[] = {
    {kEkvpTnom, &M::tnom, kEkvpTnom, ParamStore::Celsius},
    {kEkvpVto, &M::vto, kEkvpVto},       {kEkvpKp, &M::kp, kEkvpKp},         {kEkvpGamma, &M::gamma, kEkvpGamma},
    {kEkvpPhi, &M::phi, kEkvpPhi},       {kEkvpCox, &M::cox, kEkvpCox},      {kEkvpXj, &M::xj, kEkvpXj},
    {kEkvpTheta, &M::theta, kEkvpTheta}, {kEkvpUcrit, &M::ucrit, kEkvpUcrit}, {kEkvpDw, &M::dw, kEkvpDw},
    {kEkvpDl, &M::dl, kEkvpDl},          {kEkvpLambda, &M::lambda, kEkvpLambda}, {kEkvpWeta, &M::weta, kEkvpWeta},
    {kEkvpLeta, &M::leta, kEkvpLeta},    {kEkvpIba, &M::iba, kEkvpIba},      {kEkvpIbb, &M::ibb, kEkvpIbb},
    {kEkvpIbn, &M::ibn, kEkvpIbn},       {kEkvpTcv, &M::tcv, kEkvpTcv},      {kEkvpBex, &M::bex, kEkvpBex},
    {kEkvpUcex, &M::ucex, kEkvpUcex},    {kEkvpIbbt, &M::ibbt, kEkvpIbbt},   {kEkvpNqs, &M::nqs, kEkvpNqs},
    {kEkvpSatlim, &M::satlim, kEkvpSatlim}, {kEkvpKf, &M::kf, kEkvpKf},     {kEkvpAf, &M::af, kEkvpAf},
    {kEkvpIs, &M::is, kEkvpIs},          {kEkvpJs, &M::js, kEkvpJs},         {kEkvpJsw, &M::jsw, kEkvpJsw},
    {kEkvpN, &M::n, kEkvpN},             {kEkvpCbd, &M::capBD, kEkvpCbd},    {kEkvpCbs, &M::capBS, kEkvpCbs},
    {kEkvpCj, &M::cj, kEkvpCj},          {kEkvpCjsw, &M::cjsw, kEkvpCjsw},   {kEkvpMj, &M::mj, kEkvpMj},
    {kEkvpMjsw, &M::mjsw, kEkvpMjsw},    {kEkvpFc, &M::fc, kEkvpFc},         {kEkvpPb, &M::pb, kEkvpPb},
    {kEkvpPbsw, &M::pbsw, kEkvpPbsw},    {kEkvpTt, &M::tt, kEkvpTt},         {kEkvpCgso, &M::cgso, kEkvpCgso},
    {kEkvpCgdo, &M::cgdo, kEkvpCgdo},    {kEkvpCgbo, &M::cgbo, kEkvpCgbo},   {kEkvpRd, &M::rd, kEkvpRd},
    {kEkvpRs, &M::rs, kEkvpRs},          {kEkvpRsh, &M::rsh, kEkvpRsh},      {kEkvpRsc, &M::rsc, kEkvpRsc},
    {kEkvpRdc, &M::rdc, kEkvpRdc},       {kEkvpXti, &M::xti, kEkvpXti},      {kEkvpTr1, &M::tr1, kEkvpTr1},
    {kEkvpTr2, &M::tr2, kEkvpTr2},       {kEkvpNlevel, &M::nlevel, kEkvpNlevel},
    {kEkvpEkvint, &M::ekvint, kEkvpEkvint}, {kEkvpQ0, &M::q0, kEkvpQ0},     {kEkvpLk, &M::lk, kEkvpLk},
    {kEkvpE0, &M::e0, kEkvpE0},
};

} // namespace

template <class T>
std::uint32_t EKVparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return FetSetInstanceParam(static_cast<EKVinstance<T>&>(*instance), kEkvInstanceRows<T>, kEkvInstanceFlags<T>,
                               FetInitialConditionParam{10, kEkvGivenIcvds, kEkvGivenIcvgs, kEkvGivenIcvbs}, id,
                               *value);
}

template <class T>
std::uint32_t EKVmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<EKVmodel<T>&>(*generic);
    if (FetStoreRow(model, kEkvModelRows<T>, id, *value)) return 0;
    if (id == kEkvpNmos || id == kEkvpPmos) {
        FetSetPolarity(model, id, kEkvpNmos, *value);
        return 0;
    }
    // Binning limits and the maker's data are read and ignored.
    if (id >= kEkvpFirstIgnored && id <= kEkvpLast) return 0;
    return 5;
}

template <class T>
void EKVtrunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const EKVinstance<T>&>(*instance);
    if (here.m == typename T::Real(0)) return;
    FetTruncateCharges(circuit, worker, here.states, {kFcQgs, kFcQgd, kFcQgb});
}

template <class T> void EKVsetic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<EKVmodel<T>>(circuit, kEkvType, kEkvGivenIcvds, kEkvGivenIcvgs,
                                                  kEkvGivenIcvbs);
}

#define TARVEX_EKV_PARAMS(T)                                                                                 \
    template std::uint32_t EKVparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t EKVmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);    \
    template void EKVtrunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                    \
    template void EKVsetic<T>(CKTcircuit<T>*);
TARVEX_EKV_PARAMS(solver_traits::Binary64T)
TARVEX_EKV_PARAMS(solver_traits::Binary80T)
#undef TARVEX_EKV_PARAMS

} // namespace tarvex
