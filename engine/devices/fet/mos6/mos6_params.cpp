// The level 6 MOSFET's parameter tables and setters, and the small slots: the
// truncation-error bound of the three gate charges and the initial conditions
// from the .ic solution. The setters only store values and given bits;
// defaults belong to set-up and the temperature slot.
#include "engine/core/physical_constants.h"
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/devices/scaffold/fet_slots.h"

namespace tarvex {

const ParameterRow MOS6instanceParams[kMos6InstanceParamCount] = {
    {L"l", 2, kParamReal},      {L"w", 1, kParamReal},      {L"ad", 4, kParamReal},    {L"as", 3, kParamReal},
    {L"pd", 6, kParamReal},     {L"ps", 5, kParamReal},     {L"nrd", 8, kParamReal},   {L"nrs", 7, kParamReal},
    {L"off", 9, kParamFlag},    {L"icvds", 12, kParamReal}, {L"icvgs", 13, kParamReal}, {L"icvbs", 11, kParamReal},
    {L"temp", 14, kParamReal},  {L"ic", 10, kParamRealList},
};

const ParameterRow MOS6modelParams[kMos6ModelParamCount] = {
    {L"vto", 101, kParamReal},         {L"vt0", 101, kParamReal},         {L"kv", 102, kParamReal},
    {L"nv", 103, kParamReal},          {L"kc", 104, kParamReal},          {L"nc", 105, kParamReal},
    {L"nvth", 106, kParamReal},        {L"ps", 107, kParamReal},          {L"gamma", 108, kParamReal},
    {L"gamma1", 109, kParamReal},      {L"sigma", 110, kParamReal},       {L"phi", 111, kParamReal},
    {L"lambda", 112, kParamReal},      {L"lambda0", 113, kParamReal},     {L"lambda1", 114, kParamReal},
    {L"rd", 115, kParamReal},          {L"rs", 116, kParamReal},          {L"cbd", 117, kParamReal},
    {L"cbs", 118, kParamReal},         {L"is", 119, kParamReal},          {L"pb", 120, kParamReal},
    {L"cgso", 121, kParamReal},        {L"cgdo", 122, kParamReal},        {L"cgbo", 123, kParamReal},
    {L"rsh", 131, kParamReal},         {L"cj", 124, kParamReal},          {L"mj", 125, kParamReal},
    {L"cjsw", 126, kParamReal},        {L"mjsw", 127, kParamReal},        {L"js", 128, kParamReal},
    {L"ld", 130, kParamReal},          {L"tox", 129, kParamReal},         {L"u0", 132, kParamReal},
    {L"uo", 132, kParamReal},          {L"fc", 133, kParamReal},          {L"nmos", 137, kParamFlag},
    {L"pmos", 138, kParamFlag},        {L"tpg", 135, kParamInteger},      {L"nsub", 134, kParamReal},
    {L"nss", 136, kParamReal},         {L"tnom", 139, kParamReal},        {L"tref", 139, kParamReal},
    {L"t_measured", 139, kParamReal},  {L"t_abs", 140, kParamReal},       {L"t_rel_local", 141, kParamReal},
    {L"t_rel_gobal", 142, kParamReal}, {L"lmin", 143, kParamReal},        {L"lmax", 144, kParamReal},
    {L"wmin", 145, kParamReal},        {L"wmax", 146, kParamReal},        {L"vds", 147, kParamReal},
    {L"ron", 148, kParamReal},         {L"qg", 149, kParamReal},          {L"mfg", 150, kParamString},
};

namespace {

template <class T, class I = MOS6instance<T>>
constexpr RealParamField<I, typename T::Real> kMos6InstanceRows[] = {
    {1, &I::w, kM6GivenW},          {2, &I::l, kM6GivenL},          {3, &I::as, kM6GivenAs},
    {4, &I::ad, kM6GivenAd},        {5, &I::ps, kM6GivenPs},        {6, &I::pd, kM6GivenPd},
    {7, &I::nrs, kM6GivenNrs},      {8, &I::nrd, kM6GivenNrd},      {11, &I::icVBS, kM6GivenIcvbs},
    {12, &I::icVDS, kM6GivenIcvds}, {13, &I::icVGS, kM6GivenIcvgs},
    {14, &I::temp, kM6GivenTemp, ParamStore::Celsius},
};

// off keeps no given bit: its value sets or clears the flag.
template <class T, class I = MOS6instance<T>>
constexpr RealParamField<I, std::int32_t> kMos6InstanceFlags[] = {{9, &I::off, kNoGivenBit}};

template <class T, class M = MOS6model<T>>
constexpr RealParamField<M, typename T::Real> kMos6ModelRows[] = {
    {kM6pVto, &M::vto, kM6pVto},          {kM6pKv, &M::kv, kM6pKv},
    {kM6pNv, &M::nv, kM6pNv},             {kM6pKc, &M::kc, kM6pKc},
    {kM6pNc, &M::nc, kM6pNc},             {kM6pNvth, &M::nvth, kM6pNvth},
    {kM6pPs, &M::psModel, kM6pPs},        {kM6pGamma, &M::gamma, kM6pGamma},
    {kM6pGamma1, &M::gamma1, kM6pGamma1}, {kM6pSigma, &M::sigma, kM6pSigma},
    {kM6pPhi, &M::phi, kM6pPhi},          {kM6pLambda, &M::lambda, kM6pLambda},
    {kM6pLambda0, &M::lambda0, kM6pLambda0}, {kM6pLambda1, &M::lambda1, kM6pLambda1},
    {kM6pRd, &M::rd, kM6pRd},             {kM6pRs, &M::rs, kM6pRs},
    {kM6pCbd, &M::capBD, kM6pCbd},        {kM6pCbs, &M::capBS, kM6pCbs},
    {kM6pIs, &M::is, kM6pIs},             {kM6pPb, &M::pb, kM6pPb},
    {kM6pCgso, &M::cgso, kM6pCgso},       {kM6pCgdo, &M::cgdo, kM6pCgdo},
    {kM6pCgbo, &M::cgbo, kM6pCgbo},       {kM6pCj, &M::cj, kM6pCj},
    {kM6pMj, &M::mj, kM6pMj},             {kM6pCjsw, &M::cjsw, kM6pCjsw},
    {kM6pMjsw, &M::mjsw, kM6pMjsw},       {kM6pJs, &M::js, kM6pJs},
    {kM6pTox, &M::tox, kM6pTox},          {kM6pLd, &M::ld, kM6pLd},
    {kM6pRsh, &M::rsh, kM6pRsh},          {kM6pU0, &M::u0, kM6pU0},
    {kM6pFc, &M::fc, kM6pFc},             {kM6pNsub, &M::nsub, kM6pNsub},
    {kM6pNss, &M::nss, kM6pNss},          {kM6pTnom, &M::tnom, kM6pTnom, ParamStore::Celsius},
    {kM6pTabs, &M::tAbs, kM6pTabs, ParamStore::Celsius},
    {kM6pTrelLocal, &M::tRelLocal, kM6pTrelLocal},
    {kM6pTrelGlobal, &M::tRelGlobal, kM6pTrelGlobal},
};

template <class T, class M = MOS6model<T>>
constexpr RealParamField<M, std::int32_t> kMos6ModelIntegers[] = {{kM6pTpg, &M::tpg, kM6pTpg}};

} // namespace

template <class T>
std::uint32_t MOS6param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return FetSetInstanceParam(static_cast<MOS6instance<T>&>(*instance), kMos6InstanceRows<T>,
                               kMos6InstanceFlags<T>,
                               FetInitialConditionParam{10, kM6GivenIcvds, kM6GivenIcvgs, kM6GivenIcvbs}, id,
                               *value);
}

template <class T>
std::uint32_t MOS6mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<MOS6model<T>&>(*generic);
    if (FetStoreRow(model, kMos6ModelRows<T>, id, *value)) return 0;
    if (FetStoreRow(model, kMos6ModelIntegers<T>, id, *value)) return 0;
    // The polarity flags choose whatever value they carry.
    if (id == kM6pNmos || id == kM6pPmos) {
        model.type = id == kM6pNmos ? 1 : -1;
        model.SetGiven(kM6pNmos);
        return 0;
    }
    // Binning limits and the maker's data are read and ignored.
    if (id >= kM6pFirstIgnored && id <= kM6pLast) return 0;
    return 5;
}

template <class T>
void MOS6trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const MOS6instance<T>&>(*instance);
    FetTruncateCharges(circuit, worker, here.states, {kM6Qgs, kM6Qgd, kM6Qgb});
}

template <class T> void MOS6getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<MOS6model<T>>(circuit, kMos6Type, kM6GivenIcvds, kM6GivenIcvgs,
                                                   kM6GivenIcvbs);
}

#define TARVEX_MOS6_PARAMS(T)                                                                                \
    template std::uint32_t MOS6param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t MOS6mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);   \
    template void MOS6trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                   \
    template void MOS6getic<T>(CKTcircuit<T>*);
TARVEX_MOS6_PARAMS(solver_traits::Binary64T)
TARVEX_MOS6_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MOS6_PARAMS

} // namespace tarvex
