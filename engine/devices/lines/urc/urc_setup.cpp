// Uniform RC line set-up: each line becomes n lumps of two resistors and two capacitors (or
// two diodes of the junction form) to terminal 3, the lump sizes growing by k from both ends
// so that the short sections resolve the fast edges at the terminals. n follows from the
// highest frequency of interest unless given. The generated elements are ordinary resistors,
// capacitors and diodes under three models of the line's own; their set-ups run after this one.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvex {

namespace {

// The code tells where generation stopped: -1 when a model could not be created, 5 when a keyword
// is not in the element's parameter table, otherwise the code a parameter setter returned.
[[noreturn]] void RaiseUrcTrouble(int code) {
    RaiseTarvexErrorArgs(L"Trouble generating uniform RC line.  Error code: {:d}", code);
}

// Goes through the descriptor of the generated element's type to turn the keyword into an id, then
// sets it as a card parameter would be. The keyword must match the table's spelling exactly, case
// included.
template <class T>
void SetUrcInstanceParam(CKTcircuit<T>* ckt, std::int32_t type, GENinstance* instance,
                         std::wstring_view keyword, typename T::Real value) {
    const DeviceDescriptor<T>& d = *DeviceDescriptorTable<T>()[static_cast<std::size_t>(type)];
    for (std::uint32_t k = 0; k < d.instanceParamCount; ++k) {
        if (keyword != d.instanceParams[k].name) continue;
        ParamVariant<T> v = value;
        const int code = CKTparam(ckt, instance, static_cast<std::int32_t>(d.instanceParams[k].id), &v);
        if (code != 0) RaiseUrcTrouble(code);
        return;
    }
    RaiseUrcTrouble(5);
}

// The model name is built from the line's name and the suffix, so each line has models of its own
// and two lines of different length never share a c1 or a saturation current.
template <class T>
ModelHandle UrcSectionModel(CKTcircuit<T>* ckt, const URCinstance<T>& here, std::int32_t type,
                            std::wstring_view suffix) {
    std::wstring name = LookupHierName(OwnerOf(ckt), here.name, suffix);
    const ModelHandle handle = CKTmodCrt(ckt, type, name, kNoModel);
    if (handle == kNoModel) RaiseUrcTrouble(-1);
    return handle;
}

// One generated two-terminal element: its name, nodes and the one parameter it needs.
template <class T>
void UrcElement(CKTcircuit<T>* ckt, const URCinstance<T>& here, ModelHandle model, std::int32_t type,
                const std::wstring& suffix, const CKTnode<T>* a, const CKTnode<T>* b,
                std::wstring_view keyword, typename T::Real value) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const std::wstring name = LookupHierName(g, here.name, suffix);
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    // The node order counts for the diodes: the ladder node comes first and terminal 3 second.
    SetRecordStringParm(g, instance, 1, a, L"", 0);
    SetRecordStringParm(g, instance, 2, b, L"", 0);
    SetUrcInstanceParam(ckt, type, instance, keyword, value);
}

template <class T>
void UrcModelParam(CKTcircuit<T>* ckt, ModelHandle model, const wchar_t* keyword, typename T::Real value) {
    ParamVariant<T> v = value;
    GENmodel* m = CircuitDevices(ckt).ModelAt(model);
    // The type is fixed to kDioType, so this helper serves the diode model only; the capacitor and
    // resistor sections carry their values on the instances instead.
    const int code = SetModelParamByName(keyword, std::wcslen(keyword), &v, ckt, kDioType, m);
    if (code != 0) RaiseUrcTrouble(code);
}

} // namespace

// Works from both ends inwards. Each pass of the lump loop adds one resistor on the left and one
// on the right, loads the new nodes to terminal 3, and moves the two ends to those nodes until
// they meet in the last lump. Lines that are not live are skipped.
template <class T> void URCsetup(MatrixFrame<T>*, CKTcircuit<T>* circuit, int*) {
    using R = typename T::Real;
    // Generated elements go into other types' stores; the line's own records stay put.
    for (auto& entry : URCmodels(circuit)) {
        URCmodel<T>& model = entry.model;
        // Defaults go into the record without setting the given bits, so a repeated set-up arrives
        // at the same values.
        if (!(model.given & kUrcGivenK)) model.k = R(1.5);
        if (!(model.given & kUrcGivenFmax)) model.fmax = R(1e9);
        if (!(model.given & kUrcGivenRperl)) model.rperl = R(1000);
        if (!(model.given & kUrcGivenCperl)) model.cperl = R(1e-12);
        std::wstring display;
        // The negated comparisons also reject NaN. k must exceed 1 because log(k) is a divisor
        // below, and at k = 1 the formulas for r1 and c1 become 0/0.
        if (!(model.rperl > 0) || !(model.k > 1)) {
            HierVarNameCap(display, model.name);
            if (!(model.rperl > 0))
                RaiseTarvexErrorArgs(L"URC model {:s}: RperL must be positive definite.", display);
            RaiseTarvexErrorArgs(L"URC model {:s}: K must be greater than 1.", display);
        }
        const R k = model.k;
        const bool diodes = (model.given & kUrcGivenIsperl) != 0;
        for (URCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!(here.length > 0)) {
                HierVarNameCap(display, here.name);
                RaiseTarvexErrorArgs(L"URC instance {:s}: Length must be positive definite.", display);
            }
            const R r = here.length * model.rperl;
            const R c = here.length * model.cperl;
            if (!(here.given & kUrcGivenLumps)) {
                // With k = 1.5, fmax = 1e9, r = 1e4 and c = 1e-11, w is about 628; a ninth of it
                // is 69.8, and ln(69.8)/ln(1.5) = 10.47 gives 10 lumps. With r = 1000 and c =
                // 1e-12, w is 6.28 and the minimum of 3 holds. A NaN also ends at 3, since it
                // fails both comparisons.
                const R w = 2 * R(kPi) * model.fmax * r * c;
                std::int32_t n = 3;
                if (!(w < 35)) {
                    const R lumps = std::log((k - 1) / k * ((k - 1) / k) * w) / std::log(k);
                    n = lumps > 3 ? static_cast<std::int32_t>(lumps) : 3;
                }
                here.lumps = n;
            }
            const std::int32_t n = here.lumps;
            const R kn1 = std::pow(k, R(n - 1));
            // Chosen so that the resistors of both halves add up to r: twice the geometric series
            // r1(1 + k + ... + k^(n-1)). For r = 1000, k = 1.5, n = 3, r1 is 105.26 and each half
            // is 105.26 + 157.89 + 236.84 = 500.
            const R r1 = r * (k - 1) / (2 * kn1 * k - 2);
            // The middle section occurs once and the others twice, hence a different divisor. For
            // c = 1 pF, k = 1.5, n = 3, c1 is 0.138 pF, and 2(0.138 + 0.207) + 0.310 gives 1 pF
            // again.
            const R c1 = c * (k - 1) / ((k + 1) * kn1 - 2);

            ModelHandle section = kNoModel;
            std::int32_t sectionType = kCapType;
            if (diodes) {
                sectionType = kDioType;
                section = UrcSectionModel(circuit, here, kDioType, L"diodemod");
                // The diode model holds the values of the smallest section, and each instance's
                // area scales them. The saturation current uses the divisor of c1, so over all
                // sections it adds up to length times isperl.
                UrcModelParam(circuit, section, L"cjo", c1);
                UrcModelParam(circuit, section, L"rs", here.length * R(n) * model.rsperl);
                UrcModelParam(circuit, section, L"is",
                              (k - 1) * here.length * model.isperl / ((k + 1) * kn1 - 2));
            } else {
                section = UrcSectionModel(circuit, here, kCapType, L"capmod");
            }
            const ModelHandle resistors = UrcSectionModel(circuit, here, kResType, L"resmod");

            const CKTnode<T>* left = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.nodes[0]));
            const CKTnode<T>* right = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.nodes[1]));
            // This is the line's third terminal, which need not be node 0.
            const CKTnode<T>* ground = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.nodes[2]));
            const wchar_t* sectionKey = diodes ? L"area" : L"capacitance";
            const wchar_t* lo = diodes ? L"dlo{:d}" : L"clo{:d}";
            const wchar_t* hiName = diodes ? L"dhi{:d}" : L"chi{:d}";
            R scale = 1;
            for (std::int32_t i = 1; i <= n; ++i) {
                const CKTnode<T>* hi = CKTmkVolt(circuit, here.name, FormatWide(L"hi{:d}", i));
                // In the last lump both halves share one node, which closes the ladder; a separate
                // low node would leave the two halves unconnected.
                const CKTnode<T>* low = i < n ? CKTmkVolt(circuit, here.name, FormatWide(L"lo{:d}", i)) : hi;
                UrcElement(circuit, here, resistors, kResType, FormatWide(L"rlo{:d}", i), left, low,
                           L"resistance", scale * r1);
                UrcElement(circuit, here, resistors, kResType, FormatWide(L"rhi{:d}", i), hi, right,
                           L"resistance", scale * r1);
                // A diode takes the bare growth factor as its area because c1 is already in its
                // model; a capacitor takes the full value.
                const R size = diodes ? scale : scale * c1;
                UrcElement(circuit, here, section, sectionType, FormatWide(lo, i), low, ground, sectionKey,
                           size);
                // The last lump has a single node, already loaded above; a second section there
                // would push the total beyond c. Three lumps thus give six resistors and five
                // sections.
                if (i < n)
                    UrcElement(circuit, here, section, sectionType, FormatWide(hiName, i), hi, ground,
                               sectionKey, size);
                // Scaling comes after both halves of the lump are built, so the two sides stay
                // symmetrical.
                scale *= k;
                left = low;
                right = hi;
            }
        }
    }
}

#define TARVEX_URC_SETUP_INSTANTIATE(T)                                                                      \
    template void URCsetup<T>(MatrixFrame<T>*, CKTcircuit<T>*, int*);

TARVEX_URC_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_URC_SETUP_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
