// The temperature part the capacitor's and the resistor's models share: the
// nominal temperature of the coefficients, an absolute temperature of the
// instances or their offset from the circuit's, the two polynomial
// coefficients, with their given flags; the defaults set-up gives them, the
// temperature of an instance that gives none, the coefficients' factor, and
// the parameter rows of the temperatures (Celsius on the cards, kept in kelvin).
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

template <class T> class PassiveTemperatureModel {
public:
    using Real = typename T::Real;

    Real tnom = 0;       // nominal temperature of the coefficients
    Real tabs = 0;       // absolute temperature of the instances
    Real trelLocal = 0;  // added to tabs
    Real trelGlobal = 0; // added to the circuit temperature
    Real tc1 = 0;
    Real tc2 = 0;

    bool tnomGiven = false;
    bool tabsGiven = false;
    bool trelLocalGiven = false;
    bool trelGlobalGiven = false;
    bool tc1Given = false;
    bool tc2Given = false;

    // tnom the circuit's unless given; no coefficient that was not given.
    void SettleTemperatureDefaults(Real circuitTnom) {
        if (!tnomGiven) tnom = circuitTnom;
        if (!tc1Given) tc1 = 0;
        if (!tc2Given) tc2 = 0;
    }
    Real InstanceTemperature(Real circuitTemp) const {
        return tabsGiven ? tabs + trelLocal : circuitTemp + trelGlobal;
    }
    // The factor of the coefficients at d = temperature - tnom.
    Real CoefficientFactor(Real d) const { return (Real(1) + tc1 * d) + (tc2 * d) * d; }
};

// tnom with its aliases tref and t_measured, t_abs, t_rel_local and t_rel_gobal
// of model class M (deriving from PassiveTemperatureModel); absoluteHelp names
// the devices t_abs sets.
template <class T, class M>
constexpr ParamRowArray<ParamRow<T, M>, 6>
PassiveTemperatureRows(std::uint32_t tnomId, std::uint32_t absoluteId, std::uint32_t localId,
                       std::uint32_t globalId, const wchar_t* absoluteHelp) {
    return {{{L"tnom", tnomId, kParamReal, &M::tnom, &M::tnomGiven, L"Parameter measurement temperature",
              ParamStore::Celsius},
             {L"tref", tnomId, kParamReal, &M::tnom, &M::tnomGiven, L"Parameter measurement temperature",
              ParamStore::Celsius},
             {L"t_measured", tnomId, kParamReal, &M::tnom, &M::tnomGiven,
              L"Parameter measurement temperature", ParamStore::Celsius},
             {L"t_abs", absoluteId, kParamReal, &M::tabs, &M::tabsGiven, absoluteHelp, ParamStore::Celsius},
             {L"t_rel_local", localId, kParamReal, &M::trelLocal, &M::trelLocalGiven,
              L"Temperature offset from the instance's parent"},
             {L"t_rel_gobal", globalId, kParamReal, &M::trelGlobal, &M::trelGlobalGiven,
              L"Temperature offset from the circuit temperature"}}};
}

} // namespace tarvex
