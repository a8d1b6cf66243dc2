// Current-source set-up and temperature: wave files become PWL lists, step
// lists lose repeated neighbours, the resistance form is checked against the
// other forms, waveforms and load tables are checked, matrix elements are
// reserved only for the forms that stamp conductances, and the floating-node
// check learns which sources conduct. The temperature update makes the phasor.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/wave_stimulus.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

template <class T> std::wstring Display(const ISRCinstance<T>& here) {
    std::wstring text;
    HierVarNameCap(text, here.name);
    return text;
}

// Duration of a step transition; without a slew rate the step is immediate
// (a zero rate would otherwise give an endless ramp).
double RampDuration(double delta, double slew) {
    return slew == 0 ? 0.0 : std::fabs(delta / slew);
}

// Registers the step-ramp evaluation once per circuit state.
template <class T> void RegisterStepRamp(SolverGlobals<T>& g) {
    for (const auto& e : g.preLoadEvaluations)
        if (e.function == &ISRCstepRamp<T>) return;
    g.preLoadEvaluations.push_back({&ISRCstepRamp<T>, nullptr, nullptr});
}

} // namespace

template <class T> void ISRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    circuit->CKTloadStepCount = 0;
    for (auto& entry : ISRCmodels(circuit)) {
        for (ISRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.wavefile.empty()) {
                here.waveKind = kWavePwl;
                here.waveGiven = true;
                ReadWaveFile<T>(g, here.name, here.wavefile, here.channel, here.coefficients);
            }
            if (!here.steps.empty()) {
                auto end = std::unique(here.steps.begin(), here.steps.end());
                here.steps.erase(end, here.steps.end());
                if (here.steps.size() < 2)
                    RaiseTarvexErrorArgs(L"{:s}: There must be at least two unique step currents in the step list",
                                         Display(here));
                circuit->CKTloadStepRamp =
                    RampDuration(static_cast<double>(here.steps[1] - here.steps[0]), circuit->CKTloadStepSlew);
                circuit->CKTloadStepCount =
                    std::max(circuit->CKTloadStepCount, static_cast<std::int32_t>(here.steps.size()));
                RegisterStepRamp(g);
            }
            if (here.resistanceGiven) {
                if (here.resistance == R(0))
                    here.resistanceGiven = false;
                else if (here.dcGiven || here.waveGiven || !here.loadTable.empty() || !here.steps.empty())
                    RaiseTarvexErrorArgs(L"Current specified with a resistance for load current {:s}", Display(here));
            }
            if (here.waveKind == kWavePulse) {
                PULSEcheck<T>(g, here.name, here.coefficients);
            } else if (here.waveKind == kWaveExp) {
                EXPswapEdges<T>(here.coefficients);
            } else if (here.waveKind == kWavePwl) {
                const std::wstring name = Display(here);
                CheckPWLPoints<T>(name, here.coefficients);
                CleanPWLPoints<T>(g, name, here.coefficients, !here.wavefile.empty());
                here.pwlCursor = 0;
                here.pwlLast = here.coefficients.size() / 2 - 1;
            }
            const std::vector<R>& table = here.loadTable;
            for (std::size_t k = 2; k < table.size(); k += 2)
                if (!(table[k - 2] < table[k]))
                    RaiseTarvexErrorArgs(L"Load I(v) pairs out of voltage order in source {:s}\n    {:g} is not before {:g}",
                                         Display(here), static_cast<double>(table[k - 2]),
                                         static_cast<double>(table[k]));

            const std::int32_t p = here.nodes[0];
            const std::int32_t n = here.nodes[1];
            const bool conducts = !table.empty() || here.loadOnly || here.resistanceGiven;
            if (conducts || (circuit->CKToptFlags & kCktGminCurrents)) {
                here.negNeg = spGetElement(*matrix, n, n);
                here.posPos = spGetElement(*matrix, p, p);
                here.negPos = spGetElement(*matrix, n, p);
                here.posNeg = spGetElement(*matrix, p, n);
            } else {
                here.negNeg = here.posPos = here.negPos = here.posNeg = nullptr;
            }
            if (conducts) {
                CKTconnectNodes(g, n, p);
            } else {
                NoteNoDcTerminal(g, p);
                NoteNoDcTerminal(g, n);
            }
            if (table.empty() && !here.dcGiven && !here.resistanceGiven && !here.acGiven &&
                here.coefficients.empty() && here.steps.empty())
                RaiseTarvexErrorArgs(L"Missing current value for \"{:s}\"", Display(here));
        }
    }
}

template <class T> void ISRCtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const R pi = R(3.141592653589793238462643383279502884L);
    for (auto& entry : ISRCmodels(circuit)) {
        for (ISRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (here.acGiven && !here.acMagGiven) here.acMag = 1;
            if (here.acGiven && !here.acPhaseGiven) here.acPhase = 0;
            const R a = here.acPhase * pi / R(180);
            here.acReal = here.acMag * std::cos(a);
            here.acImag = here.acMag * std::sin(a);
        }
    }
}

// One writer for the circuit's transition duration: the first live source with
// a step list sets it from its own present step pair, before the parallel load.
template <class T> void ISRCstepRamp(CKTcircuit<T>* circuit, void*, typename T::Real*) {
    if (!(circuit->mode & MODESTEPLOAD)) return;
    const std::int32_t k = circuit->CKTloadStepIndex;
    if (k <= 0 || circuit->CKTloadStepRamp == 0) return;
    const double t = circuit->CKTsourcesAtZero ? 0.0 : circuit->CKTtime;
    if (!(t <= circuit->CKTloadStepStart + circuit->CKTloadStepRamp)) return;
    for (auto& entry : ISRCmodels(circuit)) {
        for (ISRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.steps.empty()) continue;
            if (static_cast<std::size_t>(k) >= here.steps.size()) continue;
            const double delta = static_cast<double>(here.steps[static_cast<std::size_t>(k)] -
                                                     here.steps[static_cast<std::size_t>(k - 1)]);
            circuit->CKTloadStepRamp = RampDuration(delta, circuit->CKTloadStepSlew);
            return;
        }
    }
}

// A terminal node that nothing gave a matrix row: the source's current would
// reach only the right-hand side there. The row map is asked rather than the
// matrix size, since such a node can be numbered below nodes that have rows.
template <class T> void ISRCcheckDangling(CKTcircuit<T>* circuit) {
    if (!circuit->matrix) return;
    const MatrixFrame<T>& matrix = *circuit->matrix;
    const auto rowless = [&](std::int32_t node) { return node > 0 && !spHasRow(matrix, node); };
    for (auto& entry : ISRCmodels(circuit))
        for (ISRCinstance<T>& here : entry.instances)
            if (here.IsLive() && (rowless(here.nodes[0]) || rowless(here.nodes[1])))
                RaiseTarvexErrorArgs(L"Dangling current source: {:s}\n", Display(here));
}

#define TARVEX_ISRC_SETUP_INSTANTIATE(T)                                                                     \
    template void ISRCstepRamp<T>(CKTcircuit<T>*, void*, typename T::Real*);

TARVEX_ISRC_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ISRC_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, ISRCsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ISRCtemp)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ISRCcheckDangling)

} // namespace tarvex
