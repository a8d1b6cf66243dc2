// Binding, reading and unbinding of device references in expressions.
#include "engine/devices/registry/device_refs.h"

#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/dropped_names.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/expr/expression_terms.h"

#include <string>

namespace tarvex {

namespace {

constexpr std::wstring_view kUnknownDeviceCurrent = L"{:s}: Unknown device current, {:s}, called";
constexpr std::wstring_view kUnknownDevice = L"{:s} calls unknown device named {:s}";

// Whether `label` (a name format such as "Ic({:s})") agrees with the term
// before the opening parenthesis; both must reach it at the same position.
bool LabelMatchesTerm(const wchar_t* label, std::wstring_view term) {
    for (std::size_t i = 0;; ++i) {
        if (i >= term.size() || label[i] == L'\0') return false;
        const wchar_t l = label[i];
        const wchar_t t = term[i];
        if (l == L'(') return t == L'(';
        if (t == L'(' || ToLowerLatin1(l) != t) return false;
    }
}

template <class T> ProbeSlot<T>* ProbeSlotAt(GENinstance* record, std::uint64_t place) {
    return reinterpret_cast<ProbeSlot<T>*>(reinterpret_cast<unsigned char*>(record) + place);
}

} // namespace

void RaiseDeviceCurrentNotAvailable(std::wstring_view owner, std::wstring_view term) {
    RaiseTarvexErrorStrStr(L"{:s}: {:s}: device current not available", owner, term);
}

std::wstring_view ExprCallArgs(std::wstring_view text) {
    const std::size_t open = text.find(L'(');
    if (open == std::wstring_view::npos) return {};
    const std::wstring_view rest = text.substr(open + 1);
    return rest.substr(0, rest.find(L')'));
}

template <class T>
std::int32_t DevQuantityIndex(std::int32_t type, std::wstring_view term, std::wstring_view owner) {
    const DeviceDescriptor<T>* descriptor = DeviceDescriptorTable<T>()[type];
    for (std::int32_t q = 0; q < 5; ++q) {
        const wchar_t* label = descriptor->probes[q].label;
        if (label != nullptr && LabelMatchesTerm(label, term)) return q;
    }
    RaiseTarvexErrorStrStr(kUnknownDeviceCurrent, owner, term);
}

template <class T>
std::uint32_t FindBranchEquation(const DeviceTable<T>& devices, CKTcircuit<T>* circuit, const wchar_t* name,
                                 std::size_t length) {
    const auto& table = DeviceDescriptorTable<T>();
    for (std::int32_t t = 0; t < kDeviceTypeCount; ++t) {
        auto findBranch = table[t]->findBranch;
        if (findBranch == nullptr || devices.ModelCount(t) == 0) continue;
        if (const std::uint32_t branch = findBranch(circuit, name, length)) return branch;
    }
    return 0;
}

template <class T>
void DevRefResolveTerms(std::vector<std::int32_t>& kinds, std::vector<ParamVariant<T>>& values,
                        std::wstring_view owner, DeviceTable<T>& devices, CKTcircuit<T>* circuit,
                        const DroppedNameTest& dropped) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != kTermDeviceCall) continue;
        const std::wstring term = std::get<std::wstring>(values[i]);
        const std::wstring_view name = ExprCallArgs(term);

        if (const std::uint32_t branch = FindBranchEquation(devices, circuit, name.data(), name.size())) {
            values[i] = static_cast<std::int64_t>(branch);
            continue;
        }
        const InstanceHandle h = devices.FindInstance(name.data(), name.size(), -1);
        if (h != kNoInstance) {
            const std::int32_t type = InstanceHandleType(h);
            const std::int32_t q = DevQuantityIndex<T>(type, term, owner);
            const std::uint64_t place = DeviceDescriptorTable<T>()[type]->probes[q].place;
            // A quantity the instance keeps no slot for cannot be read: refuse it.
            if (place == kNoProbePlace) RaiseDeviceCurrentNotAvailable(owner, term);
            ProbeSlotAt<T>(devices.InstanceAt(h), place)->requested = true;
            values[i] = DeviceQuantityRef{q, h};
            kinds[i] = kTermDeviceQuantity;
            continue;
        }
        if (dropped && dropped(name)) {
            values[i] = DeviceQuantityRef{};
            kinds[i] = kTermDeviceQuantity;
            continue;
        }
        RaiseTarvexErrorStrWStr(kUnknownDevice, owner, term);
    }
}

template <class T>
bool DevRefTermsUseNode(const std::vector<std::int32_t>& kinds, const std::vector<ParamVariant<T>>& values,
                        std::uint32_t node) {
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kTermNodeVoltage && std::get<std::uint32_t>(values[i]) == node) return true;
    return false;
}

template <class T>
void DevRefDetachTerms(const std::vector<std::int32_t>& kinds, std::vector<ParamVariant<T>>& values,
                       InstanceHandle instance) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != kTermDeviceQuantity) continue;
        DeviceQuantityRef& ref = std::get<DeviceQuantityRef>(values[i]);
        if (ref.instance == instance) ref = DeviceQuantityRef{};
    }
}

template <class T>
typename T::Real DevQuantityValueIn(const ParamVariant<T>& value, const DeviceTable<T>& devices) {
    const DeviceQuantityRef& ref = std::get<DeviceQuantityRef>(value);
    if (ref.quantity < 0) return 0;
    const std::uint64_t place =
        DeviceDescriptorTable<T>()[InstanceHandleType(ref.instance)]->probes[ref.quantity].place;
    if (place == kNoProbePlace) return 0;
    return ProbeSlotAt<T>(devices.InstanceAt(ref.instance), place)->value;
}

template <class T> bool DevRefUsesNode(CompiledExpression<T>* expression, std::uint32_t node) {
    if (expression == nullptr) return false;
    return DevRefTermsUseNode<T>(ExprTermKinds(*expression), ExprTermValues(*expression), node);
}

template <class T> void DevRefDetach(CompiledExpression<T>* expression, InstanceHandle instance) {
    if (expression == nullptr) return;
    DevRefDetachTerms<T>(ExprTermKinds(*expression), ExprTermValues(*expression), instance);
}

template <class T>
void DevRefResolve(CompiledExpression<T>* expression, const wchar_t* owner, std::size_t ownerLength,
                   CKTcircuit<T>* circuit) {
    if (expression == nullptr) return;
    RegistryState<T>& g = CircuitSolverState(circuit);
    const RegistryCommonState& common = g;
    DevRefResolveTerms<T>(
        ExprTermKinds(*expression), ExprTermValues(*expression), std::wstring_view(owner, ownerLength),
        CircuitDevices(circuit), circuit,
        [&common](std::wstring_view name) { return NameListContains(common, name.data(), name.size()); });
    PrepareSourceTrees(g, expression);
}

template <class T> typename T::Real DevQuantityValue(const ParamVariant<T>& value, CKTcircuit<T>* circuit) {
    const DeviceQuantityRef& ref = std::get<DeviceQuantityRef>(value);
    if (ref.quantity < 0) return 0;
    return DevQuantityValueIn<T>(value, CircuitDevices(circuit));
}

#define TARVEX_DEVICE_REFS(T)                                                                                \
    template std::int32_t DevQuantityIndex<T>(std::int32_t, std::wstring_view, std::wstring_view);           \
    template std::uint32_t FindBranchEquation<T>(const DeviceTable<T>&, CKTcircuit<T>*, const wchar_t*,      \
                                                 std::size_t);                                               \
    template void DevRefResolveTerms<T>(std::vector<std::int32_t>&, std::vector<ParamVariant<T>>&,           \
                                        std::wstring_view, DeviceTable<T>&, CKTcircuit<T>*,                  \
                                        const DroppedNameTest&);                                             \
    template bool DevRefTermsUseNode<T>(const std::vector<std::int32_t>&,                                    \
                                        const std::vector<ParamVariant<T>>&, std::uint32_t);                 \
    template void DevRefDetachTerms<T>(const std::vector<std::int32_t>&, std::vector<ParamVariant<T>>&,      \
                                       InstanceHandle);                                                      \
    template T::Real DevQuantityValueIn<T>(const ParamVariant<T>&, const DeviceTable<T>&);                   \
    template void DevRefResolve<T>(CompiledExpression<T>*, const wchar_t*, std::size_t, CKTcircuit<T>*);     \
    template T::Real DevQuantityValue<T>(const ParamVariant<T>&, CKTcircuit<T>*);                            \
    template bool DevRefUsesNode<T>(CompiledExpression<T>*, std::uint32_t);                                  \
    template void DevRefDetach<T>(CompiledExpression<T>*, InstanceHandle);
TARVEX_DEVICE_REFS(solver_traits::Binary64T)
TARVEX_DEVICE_REFS(solver_traits::Binary80T)
#undef TARVEX_DEVICE_REFS

} // namespace tarvex
