// The ODEV element's parameter table and setter, and its probes and legs. The
// element carries no current of its own: every current is read from the two
// behavioural sources that the expansion made for it, through their own probe
// and complex-current functions.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/odev/odev_device.h"

namespace tarvex {

namespace {

// Turns a stored handle into a record at each call. The handles stay kNoInstance until ExpandODEV
// has read both source cards, and a handle of another type is refused too; both cases give null,
// which the current readers below turn into zero.
template <class T> GENinstance* SourceAt(CKTcircuit<T>* circuit, InstanceHandle handle) {
    if (handle == kNoInstance || InstanceHandleType(handle) != kOdevSourceType) return nullptr;
    return CircuitDevices(circuit).InstanceAt(handle);
}

// Calls the source type's own first probe function, so the value follows whatever that device
// computes. The descriptor is dereferenced before the source is tested, so the behavioural source
// type must be registered even when the handle is empty.
template <class T> typename T::Real SourceCurrent(CKTcircuit<T>* circuit, InstanceHandle handle) {
    GENinstance* source = SourceAt(circuit, handle);
    const DeviceValueFn<T> current = DeviceDescriptorTable<T>()[kOdevSourceType]->probes[0].value;
    return source && current ? current(circuit, source) : typename T::Real(0);
}

// Complex counterpart of SourceCurrent: it takes the function from the first leg, since the AC
// current is held there and not in the probe entry.
template <class T>
std::complex<typename T::Real> SourceAcCurrent(CKTcircuit<T>* circuit, InstanceHandle handle) {
    GENinstance* source = SourceAt(circuit, handle);
    const DeviceComplexFn<T> current = DeviceDescriptorTable<T>()[kOdevSourceType]->legs[0].acCurrent;
    return source && current ? current(circuit, source) : std::complex<typename T::Real>(0);
}

// All three values go into both source cards: gm1 scales the control voltage, gm2 its square, and
// an ibias above 0 selects the soft-limited form. ExpandODEV writes them into the card texts as
// numbers, so a value set after the expansion does not reach sources already made.
template <class T, class I = ODEVinstance<T>>
constexpr ParamRow<T, I, &I::given> kOdevInstanceRows[] = {
    {L"gm1", kOdevParamGm1, kParamReal, &I::gm1, kOdevGivenGm1,
     L"Transconductance of the positive input source"},
    {L"gm2", kOdevParamGm2, kParamReal, &I::gm2, kOdevGivenGm2,
     L"Transconductance of the negative input source"},
    {L"ibias", kOdevParamIbias, kParamReal, &I::ibias, kOdevGivenIbias, L"Bias current of the sources"},
};

// The cast is unchecked: the caller must pass a record of the ODEV type.
template <class T> const ODEVinstance<T>& Odev(GENinstance* instance) {
    return static_cast<const ODEVinstance<T>&>(*instance);
}

// Node numbers index the solution vector directly and must not be negative, as the cast would make
// a huge index.
template <class T> typename T::Real Across(CKTcircuit<T>* circuit, std::int32_t a, std::int32_t b) {
    return circuit->CKTrhsOld[static_cast<std::size_t>(a)] - circuit->CKTrhsOld[static_cast<std::size_t>(b)];
}

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(ODEV, kOdevInstanceRows)

template <class T> bool ODEVneedsOperatingPoint(CKTcircuit<T>* circuit) {
    return CircuitDevices(circuit).InstanceCount(kOdevType, 1) != 0;
}

template <class T> typename T::Real ODEVpositiveCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SourceCurrent(circuit, Odev<T>(instance).b1Handle);
}

template <class T> typename T::Real ODEVnegativeCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SourceCurrent(circuit, Odev<T>(instance).b2Handle);
}

template <class T> typename T::Real ODEVoutputCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    // The three terminal currents sum to zero, each counted as flowing into the element: with Ip =
    // 3 and In = -1, Io = -2.
    return -(ODEVpositiveCurrent<T>(circuit, instance) + ODEVnegativeCurrent<T>(circuit, instance));
}

template <class T>
std::complex<typename T::Real> ODEVpositiveAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SourceAcCurrent(circuit, Odev<T>(instance).b1Handle);
}

template <class T>
std::complex<typename T::Real> ODEVnegativeAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SourceAcCurrent(circuit, Odev<T>(instance).b2Handle);
}

template <class T>
std::complex<typename T::Real> ODEVoutputAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return -(ODEVpositiveAcCurrent<T>(circuit, instance) + ODEVnegativeAcCurrent<T>(circuit, instance));
}

// The array counts from 0, so nodes[1] and nodes[2] are terminals 2 and 3. Terminal 3 is the
// reference of both voltages, which lets two power pairs cover three terminals: at V(1) = 2, V(2)
// = 5, V(3) = -5 and the currents 3, -1 and -2, 3*10 - 2*7 = 16, the same as -2*2 + 3*5 + 1*5.
template <class T> typename T::Real ODEVsupplyVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Odev<T>(instance);
    return Across(circuit, here.nodes[1], here.nodes[2]);
}

template <class T> typename T::Real ODEVoutputVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = Odev<T>(instance);
    return Across(circuit, here.nodes[0], here.nodes[2]);
}

// The descriptor takes the addresses of these functions from another source file, while their
// bodies are only here; without the instantiations it would not link.
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, ODEVneedsOperatingPoint)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ODEVoutputCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ODEVpositiveCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ODEVnegativeCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, ODEVoutputAcCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, ODEVpositiveAcCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, ODEVnegativeAcCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ODEVsupplyVoltage)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ODEVoutputVoltage)

} // namespace tarvex
