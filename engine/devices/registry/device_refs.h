// Device references in behavioural expressions. A term i(vin) or ic(q1) is
// bound once, at set-up, either to a branch equation (the element owns one) or
// to a probe quantity of an instance (DeviceQuantityRef); a device dropped for
// shorted pins reads 0. Bound quantities are read through the instance's
// ProbeSlot at every evaluation; removing an instance unbinds its references.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/expression_owner.h"
#include "engine/expr/param_variant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> class DeviceTable;

// Term kinds of an expression's term list that the binding reads or writes.
inline constexpr std::int32_t kTermNodeVoltage = 0x10;
inline constexpr std::int32_t kTermDeviceCall = 0x40;
inline constexpr std::int32_t kTermDeviceQuantity = 0x2000000;

// The device name of a call term: the text between its first '(' and the next
// ')', or to the end without one; empty without '('.
std::wstring_view ExprCallArgs(std::wstring_view text);

// Index of the first probe entry of the type whose label agrees with the term
// before the parenthesis (label letters lowered); raises
// "{:s}: Unknown device current, {:s}, called" (owner, term) when none does.
template <class T>
std::int32_t DevQuantityIndex(std::int32_t type, std::wstring_view term, std::wstring_view owner);

// Refuses a reference to a probe the device names but keeps no value for:
// "{:s}: {:s}: device current not available" (owner, term).
[[noreturn]] void RaiseDeviceCurrentNotAvailable(std::wstring_view owner, std::wstring_view term);

// Branch equation of the named element: the findBranch slots of the types that
// have models, in type order; 0 when no device answers.
template <class T>
std::uint32_t FindBranchEquation(const DeviceTable<T>& devices, CKTcircuit<T>* circuit, const wchar_t* name,
                                 std::size_t length);

// Whether a name belongs to a device dropped for shorted pins.
using DroppedNameTest = std::function<bool(std::wstring_view name)>;

// Binds the device-call terms of one term list (kinds and values of equal length).
template <class T>
void DevRefResolveTerms(std::vector<std::int32_t>& kinds, std::vector<ParamVariant<T>>& values,
                        std::wstring_view owner, DeviceTable<T>& devices, CKTcircuit<T>* circuit,
                        const DroppedNameTest& dropped);
template <class T>
bool DevRefTermsUseNode(const std::vector<std::int32_t>& kinds, const std::vector<ParamVariant<T>>& values,
                        std::uint32_t node);
template <class T>
void DevRefDetachTerms(const std::vector<std::int32_t>& kinds, std::vector<ParamVariant<T>>& values,
                       InstanceHandle instance);
template <class T>
typename T::Real DevQuantityValueIn(const ParamVariant<T>& value, const DeviceTable<T>& devices);

// The same operations on a device's expression and its circuit.
template <class T>
void DevRefResolve(CompiledExpression<T>* expression, const wchar_t* owner, std::size_t ownerLength,
                   CKTcircuit<T>* circuit);
template <class T> typename T::Real DevQuantityValue(const ParamVariant<T>& value, CKTcircuit<T>* circuit);
template <class T> bool DevRefUsesNode(CompiledExpression<T>* expression, std::uint32_t node);
template <class T> void DevRefDetach(CompiledExpression<T>* expression, InstanceHandle instance);

} // namespace tarvex
