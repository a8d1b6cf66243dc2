// The BSIM4 instance-parameter table and setter, and the small slots: the
// truncation-error bound of the integrated charges and the initial conditions
// from the .ic solution.
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/netlist/models/model_types.h"

namespace tarvex {

const ParameterRow BSIM4instanceParams[kBsim4InstanceParamCount] = {
    {L"l", 2, kParamReal},
    {L"w", 1, kParamReal},
    {L"nf", 19, kParamReal},
    {L"sa", 28, kParamReal},
    {L"sb", 29, kParamReal},
    {L"sd", 30, kParamReal},
    {L"sca", 34, kParamReal},
    {L"scb", 35, kParamReal},
    {L"scc", 36, kParamReal},
    {L"sc", 37, kParamReal},
    {L"min", 20, kParamInteger},
    {L"ad", 4, kParamReal},
    {L"as", 3, kParamReal},
    {L"pd", 6, kParamReal},
    {L"ps", 5, kParamReal},
    {L"nrd", 8, kParamReal},
    {L"nrs", 7, kParamReal},
    {L"off", 9, kParamFlag},
    {L"rbdb", 23, kParamReal},
    {L"rbsb", 24, kParamReal},
    {L"rbpb", 25, kParamReal},
    {L"rbps", 26, kParamReal},
    {L"rbpd", 27, kParamReal},
    {L"delvto", 31, kParamReal},
    {L"xgw", 32, kParamReal},
    {L"ngcon", 33, kParamReal},
    {L"trnqsmod", 14, kParamInteger},
    {L"acnqsmod", 22, kParamInteger},
    {L"rbodymod", 15, kParamInteger},
    {L"rgatemod", 16, kParamInteger},
    {L"geomod", 17, kParamInteger},
    {L"rgeomod", 18, kParamInteger},
    {L"ic", 10, kParamRealList},
    {L"m", 38, kParamReal},
};

namespace {

template <class T, class I = BSIM4instance<T>>
constexpr RealParamField<I, typename T::Real> kBsim4InstanceRows[] = {
    {1, &I::w, kB4GivenW},          {2, &I::l, kB4GivenL},          {3, &I::as, kB4GivenAs},
    {4, &I::ad, kB4GivenAd},        {5, &I::ps, kB4GivenPs},        {6, &I::pd, kB4GivenPd},
    {7, &I::nrs, kB4GivenNrs},      {8, &I::nrd, kB4GivenNrd},      {11, &I::icVDS, kB4GivenIcVDS},
    {12, &I::icVGS, kB4GivenIcVGS}, {13, &I::icVBS, kB4GivenIcVBS}, {19, &I::nf, kB4GivenNf},
    {23, &I::rbdb, kB4GivenRbdb},   {24, &I::rbsb, kB4GivenRbsb},   {25, &I::rbpb, kB4GivenRbpb},
    {26, &I::rbps, kB4GivenRbps},   {27, &I::rbpd, kB4GivenRbpd},   {28, &I::sa, kB4GivenSa},
    {29, &I::sb, kB4GivenSb},       {30, &I::sd, kB4GivenSd},       {31, &I::delvto, kB4GivenDelvto},
    {32, &I::xgw, kB4GivenXgw},     {33, &I::ngcon, kB4GivenNgcon}, {34, &I::sca, kB4GivenSca},
    {35, &I::scb, kB4GivenScb},     {36, &I::scc, kB4GivenScc},     {37, &I::sc, kB4GivenSc},
    {38, &I::m, kB4GivenM},
};

// The integer instance parameters (off keeps no given bit).
template <class T, class I = BSIM4instance<T>>
constexpr RealParamField<I, std::int32_t> kBsim4InstanceFlags[] = {
    {9, &I::off, kNoGivenBit},
    {14, &I::trnqsmod, kB4GivenTrnqsmod},
    {15, &I::rbodymod, kB4GivenRbodymod},
    {16, &I::rgatemod, kB4GivenRgatemod},
    {17, &I::geomod, kB4GivenGeomod},
    {18, &I::rgeomod, kB4GivenRgeomod},
    {20, &I::min, kB4GivenMin},
    {22, &I::acnqsmod, kB4GivenAcnqsmod},
};

} // namespace

template <class T>
std::uint32_t BSIM4param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    return FetSetInstanceParam(
        static_cast<BSIM4instance<T>&>(*instance), kBsim4InstanceRows<T>, kBsim4InstanceFlags<T>,
        FetInitialConditionParam{10, kB4GivenIcVDS, kB4GivenIcVGS, kB4GivenIcVBS}, id, *value);
}

template <class T>
void BSIM4trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    FetTruncateCharges(circuit, worker, here.states, {kB4Qb, kB4Qg, kB4Qd});
    if (here.trnqsmod != 0) FetTruncateCharges(circuit, worker, here.states, {kB4Qcdump});
    if (here.rbodymod != 0) FetTruncateCharges(circuit, worker, here.states, {kB4Qbs, kB4Qbd});
    if (here.rgatemod == 3) FetTruncateCharges(circuit, worker, here.states, {kB4Qgmid});
}

template <class T> void BSIM4getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<BSIM4model<T>>(circuit, kBsim4Type, kB4GivenIcVDS, kB4GivenIcVGS,
                                                    kB4GivenIcVBS);
}

#define TARVEX_BSIM4_PARAMS(T)                                                                               \
    template std::uint32_t BSIM4param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,              \
                                         GENinstance*);                                                      \
    template void BSIM4trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                  \
    template void BSIM4getic<T>(CKTcircuit<T>*);
TARVEX_BSIM4_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM4_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM4_PARAMS

} // namespace tarvex
