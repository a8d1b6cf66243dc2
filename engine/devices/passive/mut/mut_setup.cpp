// Resolution of the coupled inductors (before the inductors' set-up, so that
// they get branch equations), the coupling's set-up (after theirs, when the
// branches exist), and the question whether an inductor is coupled.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/dropped_names.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

namespace tarvex {

namespace {

std::wstring Display(std::wstring_view name) {
    std::wstring text;
    HierVarNameCap(text, name);
    return text;
}

// The live inductor of that name; stops the run when there is none, saying
// whether the deck reader dropped it for shorted pins.
template <class T>
InstanceHandle FindCoupledInductor(CKTcircuit<T>* circuit, const MUTinstance<T>& here, const std::wstring& name) {
    // The search is limited to kInductorType, so a device of another type with the same name is
    // not found. Inductor() relies on this for its cast.
    const InstanceHandle found = CircuitDevices(circuit).FindInstance(name.data(), name.size(), kInductorType);
    if (found != kNoInstance) return found;
    // The lookup has already failed here; the list of dropped names only decides which of the two
    // messages is raised.
    if (NameListContains(CircuitSolverState(circuit), name.data(), name.size()))
        RaiseTarvexErrorArgs(L"{:s}: coupling to shorted-out(ignored) inductor {:s}.", Display(here.name),
                             Display(name));
    RaiseTarvexErrorArgs(L"{:s}: coupling to non-existent inductor {:s}.", Display(here.name), Display(name));
}

// The cast is unchecked, so the handle has to come from FindCoupledInductor, which returns
// inductors only.
template <class T> INDinstance<T>& Inductor(CKTcircuit<T>* circuit, InstanceHandle handle) {
    return static_cast<INDinstance<T>&>(*CircuitDevices(circuit).InstanceAt(handle));
}

// Looks the inductor up by name again and stores the result through `handle`, replacing what
// MUTresolve left there. The multiplier m is tested here because MUTsetup divides the inductance
// by it.
template <class T>
INDinstance<T>& ResolveForSetup(CKTcircuit<T>* circuit, const MUTinstance<T>& here, const std::wstring& name,
                                InstanceHandle& handle) {
    handle = FindCoupledInductor(circuit, here, name);
    INDinstance<T>& inductor = Inductor(circuit, handle);
    if (inductor.m == 0)
        RaiseTarvexErrorArgs(L"{:s}: Coupled to inductor {:s} with zero mfactor.", Display(here.name),
                             Display(name));
    return inductor;
}

std::wstring CapitalisedRest(const std::wstring& name) {
    return name.empty() ? std::wstring() : name.substr(1);
}
// Together with CapitalisedRest this splits a name for the {:c}{:s} message fields: "l1" gives 'L'
// and "1". An empty name gives a space and an empty rest, so name[0] is not read.
wchar_t CapitalisedFirst(const std::wstring& name) {
    return name.empty() ? L' ' : ToUpperLatin1(name[0]);
}

// The unordered pair of inductors a coupling joins.
std::pair<InstanceHandle, InstanceHandle> PairKey(InstanceHandle a, InstanceHandle b) {
    // The smaller handle goes first, so cards naming the pair in either order share one key: (7,
    // 3) and (3, 7) both become (3, 7).
    return {std::min(a, b), std::max(a, b)};
}

// The standard library has no hash for std::pair, so the map in MUTsetup needs this one.
// Multiplying the first hash keeps pairs of equal handles, such as (5, 5) and (6, 6), from all
// cancelling to zero in the exclusive or.
struct PairHash {
    std::size_t operator()(const std::pair<InstanceHandle, InstanceHandle>& p) const {
        return std::hash<InstanceHandle>()(p.first) * 1000003u ^ std::hash<InstanceHandle>()(p.second);
    }
};

} // namespace

// Stores the handles that MUTsetup counts pairs by and MUTnamesInductor compares, so it has to run
// before both.
template <class T> void MUTresolve(CKTcircuit<T>* circuit) {
    for (auto& entry : MUTmodels(circuit)) {
        for (MUTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            here.handle1 = FindCoupledInductor(circuit, here, here.inductor1);
            here.handle2 = FindCoupledInductor(circuit, here, here.inductor2);
            // The flag is tested rather than the value, so an explicit k=0 is accepted and only a
            // card without a coefficient stops the run.
            if ((here.flags & kMutCoefficientGiven) == 0)
                RaiseTarvexErrorArgs(L"{:s}: Missing mutual inductance value", Display(here.name));
            // The coupling terms need both currents as unknowns.
            Inductor(circuit, here.handle1).flags &= static_cast<std::uint16_t>(~kIndNorton);
            Inductor(circuit, here.handle2).flags &= static_cast<std::uint16_t>(~kIndNorton);
        }
    }
}

template <class T> void MUTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int*) {
    // How many couplings join each pair of inductors, as resolution found them.
    std::unordered_map<std::pair<InstanceHandle, InstanceHandle>, int, PairHash> pairs;
    // Counting is a pass of its own, so a repeated pair is caught at its first coupling, before
    // any matrix element is reserved for it. It reads the handles from MUTresolve; with unresolved
    // handles, all couplings would fall under one key.
    for (auto& entry : MUTmodels(circuit))
        for (MUTinstance<T>& here : entry.instances)
            if (here.IsLive()) ++pairs[PairKey(here.handle1, here.handle2)];

    for (auto& entry : MUTmodels(circuit)) {
        for (MUTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (pairs[PairKey(here.handle1, here.handle2)] > 1)
                RaiseTarvexErrorArgs(L"Mutual inductance between Inductors \"{:c}{:s}\" and \"{:c}{:s}\" is "
                                     L"multiply defined.",
                                     CapitalisedFirst(here.inductor1), CapitalisedRest(here.inductor1),
                                     CapitalisedFirst(here.inductor2), CapitalisedRest(here.inductor2));
            INDinstance<T>& first = ResolveForSetup(circuit, here, here.inductor1, here.handle1);
            INDinstance<T>& second = ResolveForSetup(circuit, here, here.inductor2, here.handle2);
            // M = k sqrt((L1/m1)(L2/m2)), using the effective inductance of m parallel parts. With
            // k = 0.5, L1 = 4 mH, m1 = 1, L2 = 2 mH and m2 = 2, the root is sqrt(4 mH * 1 mH) = 2
            // mH and M is 1 mH. Inductances of opposite signs give NaN, which MUTfluxTerms keeps
            // out of the matrix at DC.
            here.mutual = here.k * std::sqrt((first.inductance / first.m) * (second.inductance / second.m));
            // The branch numbers are matrix indexes given by the inductors' set-up, which has to
            // come first. The pointers are kept for MUTfluxTerms and MUTacLoad, which subtract
            // their terms through them.
            here.element12 = spGetElement(*matrix, first.branch, second.branch);
            here.element21 = spGetElement(*matrix, second.branch, first.branch);
            const std::pair<const INDinstance<T>*, const std::wstring*> coupled[2] = {{&first, &here.inductor1},
                                                                                      {&second, &here.inductor2}};
            // Both inductors pass this test before either is tested for hysteresis, so a pair with
            // one of each kind is reported as the behavioural case.
            for (const auto& [inductor, name] : coupled)
                if (inductor->Behavioural())
                    RaiseTarvexErrorArgs(L"{:s}: Mutual inductance statements aren't supported between arbitrary "
                                         L"inductors: {:s}",
                                         Display(here.name), Display(*name));
            for (const auto& [inductor, name] : coupled)
                if (inductor->Hysteretic())
                    RaiseTarvexErrorArgs(L"{:s}: Mutual inductance statements aren't supported between non-linear "
                                         L"inductors: {:s}",
                                         Display(here.name), Display(*name));
        }
    }
}

// Compares handles, not names, so the answer holds only once MUTresolve has filled them in; before
// that a coupled inductor would be reported as uncoupled.
template <class T> bool MUTnamesInductor(CKTcircuit<T>* circuit, InstanceHandle inductor) {
    for (auto& entry : MUTmodels(circuit))
        for (const MUTinstance<T>& here : entry.instances)
            if (here.IsLive() && (here.handle1 == inductor || here.handle2 == inductor)) return true;
    return false;
}

// The template is defined in this source file and only declared in the header, so callers
// elsewhere link against these explicit instantiations.
#define TARVEX_MUT_SETUP_INSTANTIATE(T)                                                                      \
    template bool MUTnamesInductor<T>(CKTcircuit<T>*, InstanceHandle);

TARVEX_MUT_SETUP_INSTANTIATE(solver_traits::Binary64T)
TARVEX_MUT_SETUP_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MUTresolve)
TARVEX_INSTANTIATE_SLOT(SetupSlot, MUTsetup)

} // namespace tarvex
