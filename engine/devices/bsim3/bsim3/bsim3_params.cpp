// The BSIM3 instance-parameter table and setter, and the small slots: the
// truncation-error bound of the three quasi-static charges and the initial
// conditions from the .ic solution.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/netlist/models/model_types.h"

namespace tarvex {

const ParameterRow BSIM3instanceParams[kBsim3InstanceParamCount] = {
    {L"l", 2, kParamReal},
    {L"w", 1, kParamReal},
    {L"ad", 4, kParamReal},
    {L"as", 3, kParamReal},
    {L"pd", 6, kParamReal},
    {L"ps", 5, kParamReal},
    {L"nrd", 8, kParamReal},
    {L"nrs", 7, kParamReal},
    {L"off", 9, kParamFlag},
    {L"nqsmod", 14, kParamInteger},
    {L"acnqsmod", 15, kParamInteger},
    {L"ic", 13, kParamRealList},
    {L"m", 16, kParamReal},
};

namespace {

template <class T, class I = BSIM3instance<T>>
constexpr RealParamField<I, typename T::Real> kBsim3InstanceRows[] = {
    {1, &I::w, kB3GivenW},          {2, &I::l, kB3GivenL},          {3, &I::as, kB3GivenAs},
    {4, &I::ad, kB3GivenAd},        {5, &I::ps, kB3GivenPs},        {6, &I::pd, kB3GivenPd},
    {7, &I::nrs, kB3GivenNrs},      {8, &I::nrd, kB3GivenNrd},      {10, &I::icVBS, kB3GivenIcvbs},
    {11, &I::icVDS, kB3GivenIcvds}, {12, &I::icVGS, kB3GivenIcvgs}, {16, &I::m, kB3GivenM},
};

// The integer instance parameters (off keeps no given bit).
template <class T, class I = BSIM3instance<T>>
constexpr RealParamField<I, std::int32_t> kBsim3InstanceFlags[] = {
    {9, &I::off, kNoGivenBit},
    {14, &I::nqsmod, kB3GivenNqsmod},
    {15, &I::acnqsmod, kB3GivenAcnqsmod},
};

} // namespace

template <class T>
std::uint32_t BSIM3param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    return FetSetInstanceParam(
        static_cast<BSIM3instance<T>&>(*instance), kBsim3InstanceRows<T>, kBsim3InstanceFlags<T>,
        FetInitialConditionParam{13, kB3GivenIcvds, kB3GivenIcvgs, kB3GivenIcvbs}, id, *value);
}

template <class T>
void BSIM3trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == typename T::Real(0)) return;
    FetTruncateCharges(circuit, worker, here.states, {kB3Qb, kB3Qg, kB3Qd});
}

template <class T> void BSIM3getic(CKTcircuit<T>* circuit) {
    FetInitialConditionsFromSolution<BSIM3model<T>>(circuit, kBsim3Type, kB3GivenIcvds, kB3GivenIcvgs,
                                                    kB3GivenIcvbs);
}

#define TARVEX_BSIM3_PARAMS(T)                                                                               \
    template std::uint32_t BSIM3param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,              \
                                         GENinstance*);                                                      \
    template void BSIM3trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                  \
    template void BSIM3getic<T>(CKTcircuit<T>*);
TARVEX_BSIM3_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM3_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM3_PARAMS

} // namespace tarvex
