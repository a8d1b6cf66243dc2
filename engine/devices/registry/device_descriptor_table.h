// The device descriptor table of each number type (45 entries in type order,
// built on first use and never changed) and the small passes that dispatch
// through it: the accept pass after a transient time point, the question whether
// any device needs an operating point, and the hand-over of one model parameter
// to the setter of the model's own type.
#pragma once

#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> struct DeviceDescriptor;
class GENmodel;

// The installed table; reading it before InstallDeviceDescriptorTable is an
// internal error. The table must hold kDeviceTypeCount descriptors in type order.
template <class T> const std::vector<const DeviceDescriptor<T>*>& DeviceDescriptorTable();
template <class T> void InstallDeviceDescriptorTable(std::vector<const DeviceDescriptor<T>*> table);

// Calls the accept slot of every device type, in type order, models or not.
template <class T> void CKTaccept(CKTcircuit<T>* circuit);

// True when the needsOperatingPoint slot of some device type, asked in type order
// whether or not the circuit has models of it, answers true; types without the
// slot count as false.
template <class T> bool CKTneedsOP(CKTcircuit<T>* circuit);

// The setModelParam slot of the model's own type with the circuit's settings;
// 5 ("No such parameter on this device") when the type has no such slot.
template <class T>
std::uint32_t DEVcallTypeOp6(CKTcircuit<T>* circuit, GENmodel* model, std::uint32_t id,
                             ParamVariant<T>* value);

// The descriptor accessors of the device types, each defined with its device on
// the floor above; only the installer calls them.
#define TARVEX_DECLARE_DESCRIPTOR_ACCESSOR(index, Stem)                                                      \
    template <class T> const DeviceDescriptor<T>* Stem##descriptor();
TARVEX_DEVICE_TYPES(TARVEX_DECLARE_DESCRIPTOR_ACCESSOR)
#undef TARVEX_DECLARE_DESCRIPTOR_ACCESSOR

} // namespace tarvex
