// Voltage-source set-up: wave files become PWL lists, waveforms are checked,
// the source takes the Norton form (rser given and no branch asked for yet) or
// the branch form with its equation, matrix elements are reserved, and three
// state slots are claimed. The branch may be made earlier by VSRCfindBranch.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/passive/wave_stimulus.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_name_match.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cmath>

namespace tarvex {

// Per source the order matters: the wave file is read before waveKind is tested, since it turns
// the source into a PWL one, and the form is chosen before elements are reserved, since each form
// needs different ones. Sources with m = 0 skip the checks and the matrix but still get their
// state slots and trigger references.
template <class T> void VSRCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    for (auto& entry : VSRCmodels(circuit)) {
        for (VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (here.trigger) here.noBreakpoints = true;
            // A wave file wins over any waveform given on the source. It is read before the test
            // of m, so a missing or malformed file raises even for a source with m = 0.
            if (!here.wavefile.empty()) {
                here.waveKind = kWavePwl;
                here.waveGiven = true;
                ReadWaveFile<T>(g, here.name, here.wavefile, here.channel, here.coefficients);
            }
            if (!here.mGiven) here.m = 1;
            if (here.m != R(0)) {
                // Only messages show the name, so its display form is made when one may be written.
                const auto display = [&here] {
                    std::wstring text;
                    HierVarNameCap(text, here.name);
                    return text;
                };
                if (here.waveKind == kWavePulse) {
                    PULSEcheck<T>(g, here.name, here.coefficients);
                } else if (here.waveKind == kWaveExp) {
                    EXPswapEdges<T>(here.coefficients);
                } else if (here.waveKind == kWavePwl) {
                    const std::wstring name = display();
                    CheckPWLPoints<T>(name, here.coefficients);
                    CleanPWLPoints<T>(g, name, here.coefficients, !here.wavefile.empty());
                    here.pwlCursor = 0;
                    // An index of pairs, not of numbers, taken after CleanPWLPoints so that it
                    // fits the list as finally stored: 6 coefficients are 3 pairs, so the last is
                    // 2.
                    here.pwlLast = here.coefficients.size() / 2 - 1;
                }

                const std::int32_t p = here.nodes[0];
                const std::int32_t n = here.nodes[1];
                // A branch number already present means VSRCfindBranch was asked for this source's
                // current, so it keeps the branch form even when rser is given.
                if (here.branch == 0 && here.rser != R(0)) {
                    here.norton = true;
                    here.e1 = spGetElement(*matrix, p, p);
                    here.e2 = spGetElement(*matrix, n, n);
                    here.e3 = spGetElement(*matrix, p, n);
                    here.e4 = spGetElement(*matrix, n, p);
                } else {
                    // With p == n both entries of the branch row would be the same matrix element,
                    // and without rser nothing else ties the source current down.
                    if (p == n && here.rser == R(0))
                        RaiseTarvexErrorArgs(L"Shorted voltage source: {:s}", display());
                    here.norton = false;
                    // A number made earlier by VSRCfindBranch is kept, because its caller already
                    // holds it.
                    if (here.branch == 0)
                        here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
                    const std::int32_t b = here.branch;
                    here.posBranch = spGetElement(*matrix, p, b);
                    here.negBranch = spGetElement(*matrix, n, b);
                    here.branchNeg = spGetElement(*matrix, b, n);
                    here.branchPos = spGetElement(*matrix, b, p);
                    if (here.rser == R(0)) RecordSourceBranch(g, here.name, p, n);
                    const bool limitOnly = here.rser == R(0);
                    // The diagonal of the branch row is needed for rser, for thevlim, or for
                    // floatthevlim when neither node is ground. With rser = 0, thevlim = 0 and
                    // floatthevlim set, a source between nodes 3 and 0 gets none, while one
                    // between 3 and 5 does.
                    const bool noLimit = g.thevlim == 0 && (g.floatthevlim == 0 || p == 0 || n == 0);
                    // Cleared first so that no pointer of an earlier set-up stays behind; a null
                    // pointer here means the element was not reserved.
                    here.branchBranch = nullptr;
                    here.e1 = here.e2 = here.e3 = here.e4 = nullptr;
                    if (!(limitOnly && noLimit)) {
                        here.branchBranch = spGetElement(*matrix, b, b);
                        if (here.cpar != R(0)) {
                            here.e1 = spGetElement(*matrix, p, p);
                            here.e2 = spGetElement(*matrix, n, n);
                            here.e3 = spGetElement(*matrix, p, n);
                            here.e4 = spGetElement(*matrix, n, p);
                        }
                    }
                }
                CKTconnectNodes(g, p, n);
            }
            // The slots follow one another in the order of this walk: with *stateCount at 12 the
            // source takes 12 to 14 and the next one starts at 15.
            here.stateIndex = *stateCount;
            *stateCount += 3;
            if (here.trigger) DevRefResolve(here.trigger.get(), here.name.c_str(), here.name.size(), circuit);
        }
    }
}

// Finds the first live source of that name and returns its branch equation, making one if there is
// none yet. That has a lasting effect: a source with rser that is asked for before VSRCsetup no
// longer becomes a Norton source. The result 0 means that no live source has the name.
template <class T> std::uint32_t VSRCfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length) {
    const std::wstring_view wanted(name, length);
    for (auto& entry : VSRCmodels(circuit)) {
        for (VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || !NamesEqual(here.name.c_str(), here.name.size(), wanted.data(), wanted.size())) continue;
            if (here.branch == 0)
                here.branch = static_cast<std::int32_t>(CKTnewNode(circuit, here.name, L"branch")->number);
            return static_cast<std::uint32_t>(here.branch);
        }
    }
    return 0;
}

// Turns the AC magnitude and phase into the real and imaginary parts: acMag 2 at acPhase 90 gives
// acReal near 0 and acImag 2. An AC specification without a magnitude counts as 1, one without a
// phase as 0 degrees.
template <class T> void VSRCtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const R degree = R(3.141592653589793238462643383279502884L) / R(180);
    for (auto& entry : VSRCmodels(circuit)) {
        for (VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (here.acGiven && !here.acMagGiven) here.acMag = 1;
            if (here.acGiven && !here.acPhaseGiven) here.acPhase = 0;
            // Only a log line; dc is left as it is. A source with nothing but a wave file passes
            // this test because VSRCsetup has set waveGiven, so the set-up has to come first.
            if (!here.dcGiven && !here.acGiven && !here.waveGiven) {
                std::wstring display;
                HierVarNameCap(display, here.name);
                LogWrite(OwnerOf(circuit), FormatWide(L"{:s}: Missing value, assumed 0V @ DC\n", display));
            }
            here.acReal = here.acMag * std::cos(here.acPhase * degree);
            here.acImag = here.acMag * std::sin(here.acPhase * degree);
        }
    }
}

#define TARVEX_VSRC_SETUP_INSTANTIATE(T)                                                                     \
    template std::uint32_t VSRCfindBranch<T>(CKTcircuit<T>*, const wchar_t*, std::size_t);

TARVEX_VSRC_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VSRC_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(SetupSlot, VSRCsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VSRCtemp)

} // namespace tarvex
