// Resistor temperature update: instance temperature, instance and model
// temperature factors (polynomial in d = T - tnom, optionally times 1.01^(tce d)),
// resistance from the sheet resistance where none was given, and G = m / R(T).
#include "engine/circuit/constant_loads.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

// Each resistor gets two independent factors, fi from its own coefficients and fm from its
// model's, and both multiply the resistance. The model's defaults, tnom above all, must be settled
// before the instance loop, which measures d from them.
template <class T> void REStemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    ChangeConstantLoads(); // the conductances are made anew
    SolverGlobalsCommon& g = OwnerOf(circuit);
    for (auto& entry : RESmodels(circuit)) {
        RESmodel<T>& model = entry.model;
        model.SettleTemperatureDefaults(static_cast<R>(circuit->tnom));
        if (!model.rshGiven) model.rsh = 0;
        if (!model.defwGiven) model.defw = R(1e-5);
        if (!model.tceGiven) model.tce = 0;
        if (!model.narrowGiven) model.narrow = 0;
        for (RESinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == R(0)) continue;
            // Only messages show the name, so its display form is made when one is written.
            const auto display = [&here] {
                std::wstring text;
                HierVarNameCap(text, here.name);
                return text;
            };

            // The given flag stays false, so the temperature is derived again on each call and
            // follows a change of circuit->temp.
            if (!here.temperatureGiven) here.temperature = model.InstanceTemperature(static_cast<R>(circuit->temp));
            const R d = here.temperature - model.tnom;

            R fi = 1;
            const RESsideValues<T>& side = here.ReadSide();
            // The coefficient list counts only beside a given resistance; otherwise tc1 and tc2
            // are looked at. With neither, fi stays 1.
            if (here.tcListGiven && here.resistanceGiven) {
                if (here.tc1Given || here.tc2Given)
                    RaiseTarvexErrorArgs(L"{:s}: Either specify resistor instance tc as a vector or tc1 and tc2",
                                         display());
                R power = 1;
                // A running power of d avoids calls to pow: for the list 0.001, 0.000001 and d =
                // 10, power is 10 and then 100, and fi goes from 1 to 1.01 to 1.0101.
                for (const R c : side.tcList) {
                    power *= d;
                    fi += power * c;
                }
            } else if (here.tc1Given || here.tc2Given) {
                fi = (R(1) + side.tc1 * d) + side.tc2 * d * d;
            }
            // A negative factor is only reported, and the negative resistance is used as it is.
            // The test comes before the exponential term, which is positive and cannot change the
            // sign.
            if (fi < R(0))
                LogWrite(g, FormatWide(L"WARNING: Resistance changed sign due to its tempco(s).  Resistor:{:s}\n",
                                       display()));
            if (here.tceGiven && side.tce != R(0) && d != R(0)) fi *= std::pow(R(1.01), side.tce * d);

            // The result is stored but resistanceGiven stays false, so a later call works the
            // geometry out again from the model's present values.
            if (!here.resistanceGiven) {
                if (model.rsh == R(0) || RESlength(model, here) == R(0))
                    RaiseTarvexErrorArgs(L"Missing resistance value for \"{:s}\"", display());
                // dW and dL are taken off twice, once per side, so the total narrowing is halved.
                // With rsh = 50, length 10u, width 2u and narrow = 0.2u, the resistance is 50 *
                // 9.8 / 1.8, about 272 ohm.
                const R dW = model.dwGiven ? model.dw : model.narrow / R(2);
                const R dL = model.dlrGiven ? model.dlr : model.narrow / R(2);
                here.resistance =
                    model.rsh * (RESlength(model, here) - R(2) * dL) / (RESwidth(model, here) - R(2) * dW);
            }

            R fm = model.CoefficientFactor(d);
            if (model.tceGiven && model.tce != R(0) && d != R(0)) fm *= std::pow(R(1.01), model.tce * d);

            // The product is the divisor of the conductance below, so a zero from any of the three
            // factors has to stop here.
            if (fi * fm * here.resistance == R(0))
                RaiseTarvexErrorArgs(L"{:s}: Resistance must not be zero.", display());
            if (fm < R(0))
                LogWrite(g, FormatWide(L"WARNING: Resistance changed sign due to its tempco(s).  Resistor:{:s} "
                                       L"Model:{:s}\n",
                                       display(), model.name));
            here.conductance = here.m / (fi * fm * here.resistance);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, REStemp)

} // namespace tarvex
