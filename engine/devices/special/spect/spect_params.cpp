// The FRA source's parameter table and setter, and its temperature slot, which
// turns the AC excitation into a complex current (magnitude 1 and phase 0 when
// ac is mentioned without them).
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/spect/spect_device.h"

#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

enum SpectParamId : std::uint32_t {
    kSpectEnabled = 0,
    kSpectPp = 1,
    kSpectF0 = 2,
    kSpectF1 = 3,
    kSpectPp0 = 4,
    kSpectPp1 = 5,
    kSpectRpar = 6,
    kSpectDelay = 7,
    kSpectFstart = 8,
    kSpectFend = 9,
    kSpectOct = 10,
    kSpectFlist = 11,
    kSpectFcoarse = 12,
    kSpectTavgmin = 13,
    kSpectNmax = 14,
    kSpectTsettle = 15,
    kSpectName = 16,
    kSpectAcmag = 17,
    kSpectAcphase = 18,
    kSpectAc = 19,
    kSpectRefnode = 20,
    kSpectIntnode = 21,
    kSpectZm = 22,
};

template <class T> using SpectRealParam = RealParamField<SPECTinstance<T>, typename T::Real>;

// The given bits are those of SpectGiven; oct, fcoarse and tavgmin leave none.
template <class T> const auto& SpectInstanceFields() {
    using I = SPECTinstance<T>;
    static constexpr SpectRealParam<T> kRows[] = {
        {kSpectF0, &I::f0, 1},         {kSpectF1, &I::f1, 2},
        {kSpectPp0, &I::pp0, 3},       {kSpectPp1, &I::pp1, 4},
        {kSpectRpar, &I::rpar, 6},     {kSpectDelay, &I::delay, 5},
        {kSpectFstart, &I::fstart, 7}, {kSpectFend, &I::fend, 8},
        {kSpectOct, &I::oct, kNoGivenBit}, {kSpectFcoarse, &I::fcoarse, kNoGivenBit},
        {kSpectTavgmin, &I::tavgmin, kNoGivenBit}, {kSpectTsettle, &I::tsettle, 9},
    };
    return kRows;
}

} // namespace

const ParameterRow SPECTinstanceParams[23] = {
    {L"enabled", kSpectEnabled, kParamInteger}, {L"pp", kSpectPp, kParamPwlList},
    {L"f0", kSpectF0, kParamReal},               {L"f1", kSpectF1, kParamReal},
    {L"pp0", kSpectPp0, kParamReal},             {L"pp1", kSpectPp1, kParamReal},
    {L"rpar", kSpectRpar, kParamReal},           {L"delay", kSpectDelay, kParamReal},
    {L"fstart", kSpectFstart, kParamReal},       {L"fend", kSpectFend, kParamReal},
    {L"oct", kSpectOct, kParamReal},             {L"flist", kSpectFlist, kParamRealList},
    {L"fcoarse", kSpectFcoarse, kParamReal},     {L"tavgmin", kSpectTavgmin, kParamReal},
    {L"nmax", kSpectNmax, kParamPwlList},        {L"tsettle", kSpectTsettle, kParamReal},
    {L"name", kSpectName, kParamString},         {L"acmag", kSpectAcmag, kParamReal},
    {L"acphase", kSpectAcphase, kParamReal},     {L"ac", kSpectAc, kParamRealList},
    {L"refnode", kSpectRefnode, kParamString},   {L"intnode", kSpectIntnode, kParamString},
    {L"zm", kSpectZm, kParamFlag},
};

template <class T>
std::uint32_t SPECTparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<SPECTinstance<T>&>(*instance);
    if (StoreParamById(here, SpectInstanceFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kSpectAcmag:
        here.acMag = AsReal(*value);
        here.given |= kSpectAcMentioned | kSpectAcMagGiven;
        return 0;
    case kSpectAcphase:
        here.acPhase = AsReal(*value);
        here.given |= kSpectAcMentioned | kSpectAcPhaseGiven;
        return 0;
    case kSpectEnabled:
        here.enabled = AsInteger(*value) != 0;
        return 0;
    case kSpectPp:
        here.pp = AsRealList(*value);
        here.given |= kSpectPpGiven;
        return 0;
    case kSpectFlist:
        here.flist = AsRealList(*value);
        return 0;
    case kSpectNmax:
        here.nmax = AsRealList(*value);
        return 0;
    case kSpectName:
        here.fraName = AsText(*value);
        return 0;
    case kSpectAc: {
        const auto& list = AsRealList(*value);
        if (list.size() > 2) return 6;
        here.given |= kSpectAcMentioned;
        if (!list.empty()) {
            here.acMag = list[0];
            here.given |= kSpectAcMagGiven;
        }
        if (list.size() == 2) {
            here.acPhase = list[1];
            here.given |= kSpectAcPhaseGiven;
        }
        return 0;
    }
    case kSpectRefnode:
        here.refNodeName = AsText(*value);
        return 0;
    case kSpectIntnode:
        here.intNodeName = AsText(*value);
        return 0;
    case kSpectZm:
        here.currentMode = true;
        if (!here.Has(kSpectRparGiven)) here.rpar = 1e12;
        return 0;
    default:
        return 5;
    }
}

template <class T> void SPECTtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : SPECTmodels(circuit))
        for (SPECTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (here.Has(kSpectAcMentioned) && !here.Has(kSpectAcMagGiven)) here.acMag = 1;
            if (here.Has(kSpectAcMentioned) && !here.Has(kSpectAcPhaseGiven)) here.acPhase = 0;
            const R phase = here.acPhase * std::numbers::pi_v<R> / R(180);
            here.acReal = here.acMag * std::cos(phase);
            here.acImag = here.acMag * std::sin(phase);
        }
}

#define TARVEX_SPECT_PARAMS(T)                                                                               \
    template std::uint32_t SPECTparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template void SPECTtemp<T>(CKTcircuit<T>*);
TARVEX_SPECT_PARAMS(solver_traits::Binary64T)
TARVEX_SPECT_PARAMS(solver_traits::Binary80T)
#undef TARVEX_SPECT_PARAMS

} // namespace tarvex
