// The BSIM3 instance-parameter table and setter, and the small slots: the
// operating-point test, the truncation-error bound of the three quasi-static
// charges, the initial conditions from the .ic solution and the clear-off
// entry of the operating-point solver.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/models/model_types.h"

#include <vector>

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

template <class T> BSIM3modelVector<T>& BSIM3models(CKTcircuit<T>* circuit) {
    return *static_cast<BSIM3modelVector<T>*>(CircuitDevices(circuit).ModelVector(kBsim3Type));
}

namespace {

template <class T> struct Bsim3InstanceField {
    std::uint32_t id;
    typename T::Real BSIM3instance<T>::*field;
    std::uint16_t given;
};

template <class T> const Bsim3InstanceField<T>* FindBsim3InstanceField(std::uint32_t id) {
    using I = BSIM3instance<T>;
    static constexpr Bsim3InstanceField<T> kFields[] = {
        {1, &I::w, kB3GivenW},          {2, &I::l, kB3GivenL},          {3, &I::as, kB3GivenAs},
        {4, &I::ad, kB3GivenAd},        {5, &I::ps, kB3GivenPs},        {6, &I::pd, kB3GivenPd},
        {7, &I::nrs, kB3GivenNrs},      {8, &I::nrd, kB3GivenNrd},      {10, &I::icvbs, kB3GivenIcvbs},
        {11, &I::icvds, kB3GivenIcvds}, {12, &I::icvgs, kB3GivenIcvgs}, {16, &I::m, kB3GivenM},
    };
    for (const Bsim3InstanceField<T>& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

} // namespace

template <class T>
std::uint32_t BSIM3param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<BSIM3instance<T>&>(*instance);
    if (const Bsim3InstanceField<T>* f = FindBsim3InstanceField<T>(id)) {
        here.*(f->field) = AsReal(*value);
        here.Mark(f->given);
        return 0;
    }
    switch (id) {
    case 9:
        here.off = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case 14:
        here.nqsmod = static_cast<std::int32_t>(AsInteger(*value));
        here.Mark(kB3GivenNqsmod);
        return 0;
    case 15:
        here.acnqsmod = static_cast<std::int32_t>(AsInteger(*value));
        here.Mark(kB3GivenAcnqsmod);
        return 0;
    case 13: {
        const std::vector<R>& list = AsRealList(*value);
        if (list.empty() || list.size() > 3) return 5;
        here.icvds = list[0];
        here.Mark(kB3GivenIcvds);
        if (list.size() > 1) {
            here.icvgs = list[1];
            here.Mark(kB3GivenIcvgs);
        }
        if (list.size() > 2) {
            here.icvbs = list[2];
            here.Mark(kB3GivenIcvbs);
        }
        return 0;
    }
    default:
        return 5;
    }
}

// AC and noise analyses of a circuit with a BSIM3 instance start from an operating point.
template <class T> bool BSIM3needsOP(CKTcircuit<T>*) {
    return true;
}

template <class T>
void BSIM3trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    if (here.m == typename T::Real(0)) return;
    const int st = static_cast<int>(here.states);
    CKTterr(st + kB3Qb, circuit, &worker->truncationStep);
    CKTterr(st + kB3Qg, circuit, &worker->truncationStep);
    CKTterr(st + kB3Qd, circuit, &worker->truncationStep);
}

template <class T> void BSIM3getic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : BSIM3models(circuit)) {
        for (BSIM3instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const auto vs = at(here.SNode());
            if (!here.Has(kB3GivenIcvbs)) here.icvbs = at(here.BNode()) - vs;
            if (!here.Has(kB3GivenIcvds)) here.icvds = at(here.DNode()) - vs;
            if (!here.Has(kB3GivenIcvgs)) here.icvgs = at(here.GNode()) - vs;
        }
    }
}

template <class T> bool BSIM3clearOff(CKTcircuit<T>* circuit) {
    bool any = false;
    for (auto& entry : BSIM3models(circuit)) {
        for (BSIM3instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.off == 0) continue;
            here.off = 0;
            any = true;
        }
    }
    return any;
}

#define TARVEX_BSIM3_PARAMS(T)                                                                               \
    template BSIM3modelVector<T>& BSIM3models<T>(CKTcircuit<T>*);                                            \
    template std::uint32_t BSIM3param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,              \
                                         GENinstance*);                                                      \
    template bool BSIM3needsOP<T>(CKTcircuit<T>*);                                                           \
    template void BSIM3trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                  \
    template void BSIM3getic<T>(CKTcircuit<T>*);                                                             \
    template bool BSIM3clearOff<T>(CKTcircuit<T>*);
TARVEX_BSIM3_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM3_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM3_PARAMS

} // namespace tarvex
