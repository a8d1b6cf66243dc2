// The BSIM4 instance-parameter table and setter, and the small slots: the
// operating-point test, the truncation-error bound of the integrated charges,
// the initial conditions from the .ic solution and the clear-off entry of the
// operating-point solver.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/models/model_types.h"

#include <vector>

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

template <class T> BSIM4modelVector<T>& BSIM4models(CKTcircuit<T>* circuit) {
    return *static_cast<BSIM4modelVector<T>*>(CircuitDevices(circuit).ModelVector(kBsim4Type));
}

namespace {

template <class T> struct Bsim4InstanceReal {
    std::uint32_t id;
    typename T::Real BSIM4instance<T>::*field;
    std::uint64_t given;
};

template <class T> const Bsim4InstanceReal<T>* FindBsim4InstanceReal(std::uint32_t id) {
    using I = BSIM4instance<T>;
    static constexpr Bsim4InstanceReal<T> kFields[] = {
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
    for (const Bsim4InstanceReal<T>& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

template <class T> struct Bsim4InstanceInteger {
    std::uint32_t id;
    std::int32_t BSIM4instance<T>::*field;
    std::uint64_t given;
};

template <class T> const Bsim4InstanceInteger<T>* FindBsim4InstanceInteger(std::uint32_t id) {
    using I = BSIM4instance<T>;
    static constexpr Bsim4InstanceInteger<T> kFields[] = {
        {9, &I::off, 0},
        {14, &I::trnqsmod, kB4GivenTrnqsmod},
        {15, &I::rbodymod, kB4GivenRbodymod},
        {16, &I::rgatemod, kB4GivenRgatemod},
        {17, &I::geomod, kB4GivenGeomod},
        {18, &I::rgeomod, kB4GivenRgeomod},
        {20, &I::min, kB4GivenMin},
        {22, &I::acnqsmod, kB4GivenAcnqsmod},
    };
    for (const Bsim4InstanceInteger<T>& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

} // namespace

template <class T>
std::uint32_t BSIM4param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<BSIM4instance<T>&>(*instance);
    if (const Bsim4InstanceReal<T>* f = FindBsim4InstanceReal<T>(id)) {
        here.*(f->field) = AsReal(*value);
        here.Mark(f->given);
        return 0;
    }
    if (const Bsim4InstanceInteger<T>* f = FindBsim4InstanceInteger<T>(id)) {
        here.*(f->field) = static_cast<std::int32_t>(AsInteger(*value));
        here.Mark(f->given);
        return 0;
    }
    if (id != 10) return 5;
    const std::vector<R>& list = AsRealList(*value);
    if (list.empty() || list.size() > 3) return 5;
    if (list.size() > 2) {
        here.icVBS = list[2];
        here.Mark(kB4GivenIcVBS);
    }
    if (list.size() > 1) {
        here.icVGS = list[1];
        here.Mark(kB4GivenIcVGS);
    }
    here.icVDS = list[0];
    here.Mark(kB4GivenIcVDS);
    return 0;
}

// AC and noise analyses of a circuit with a BSIM4 instance start from an operating point.
template <class T> bool BSIM4needsOP(CKTcircuit<T>*) {
    return true;
}

template <class T>
void BSIM4trunc(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    const auto& here = static_cast<const BSIM4instance<T>&>(*instance);
    const int st = static_cast<int>(here.states);
    CKTterr(st + kB4Qb, circuit, &worker->truncationStep);
    CKTterr(st + kB4Qg, circuit, &worker->truncationStep);
    CKTterr(st + kB4Qd, circuit, &worker->truncationStep);
    if (here.trnqsmod != 0) CKTterr(st + kB4Qcdump, circuit, &worker->truncationStep);
    if (here.rbodymod != 0) {
        CKTterr(st + kB4Qbs, circuit, &worker->truncationStep);
        CKTterr(st + kB4Qbd, circuit, &worker->truncationStep);
    }
    if (here.rgatemod == 3) CKTterr(st + kB4Qgmid, circuit, &worker->truncationStep);
}

template <class T> void BSIM4getic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : BSIM4models(circuit)) {
        for (BSIM4instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            const auto vs = at(here.Node(kB4NodeS));
            if (!here.Has(kB4GivenIcVDS)) here.icVDS = at(here.Node(kB4NodeD)) - vs;
            if (!here.Has(kB4GivenIcVGS)) here.icVGS = at(here.Node(kB4NodeG)) - vs;
            if (!here.Has(kB4GivenIcVBS)) here.icVBS = at(here.Node(kB4NodeB)) - vs;
        }
    }
}

template <class T> bool BSIM4clearOff(CKTcircuit<T>* circuit) {
    bool any = false;
    for (auto& entry : BSIM4models(circuit)) {
        for (BSIM4instance<T>& here : entry.instances) {
            if (!here.IsLive() || here.off == 0) continue;
            here.off = 0;
            any = true;
        }
    }
    return any;
}

#define TARVEX_BSIM4_PARAMS(T)                                                                               \
    template BSIM4modelVector<T>& BSIM4models<T>(CKTcircuit<T>*);                                            \
    template std::uint32_t BSIM4param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,              \
                                         GENinstance*);                                                      \
    template bool BSIM4needsOP<T>(CKTcircuit<T>*);                                                           \
    template void BSIM4trunc<T>(GENmodel*, GENinstance*, CKTcircuit<T>*, SolverWorker<T>*);                  \
    template void BSIM4getic<T>(CKTcircuit<T>*);                                                             \
    template bool BSIM4clearOff<T>(CKTcircuit<T>*);
TARVEX_BSIM4_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM4_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM4_PARAMS

} // namespace tarvex
