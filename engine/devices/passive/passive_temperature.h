// The temperature part the capacitor's and the resistor's models share: the
// nominal temperature of the coefficients, an absolute temperature of the
// instances or their offset from the circuit's, the two polynomial
// coefficients, with their given flags; the defaults set-up gives them, the
// temperature of an instance that gives none and the coefficients' factor. The
// rows of the temperatures are registry/param_row_parts.h's TemperatureRows.
#pragma once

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

} // namespace tarvex
