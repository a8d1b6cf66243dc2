// The ODEV element's operations: its card reader, parameter table and setter,
// its probes and legs (which read the two behavioural sources made for it) and
// the expansion that makes those sources after parsing.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/special/odev/odev_records.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

template <class T> struct CKTnode;
template <class T> struct MatrixFrame;

inline constexpr std::int32_t kOdevType = 43;
// The behavioural source type: the expansion makes two such sources per element,
// and the probes and legs read their currents through its descriptor.
inline constexpr std::int32_t kOdevSourceType = 1;

enum OdevInstanceParamId : std::uint32_t { kOdevParamGm1 = 1, kOdevParamGm2 = 2, kOdevParamIbias = 3 };

TARVEX_INSTANCE_PARAM_TABLE(ODEV, 3)

template <class T>
std::uint32_t ODEVparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance);
// An output stage is nonlinear: small-signal analyses of a circuit that holds
// one need an operating point first.
template <class T> bool ODEVneedsOperatingPoint(CKTcircuit<T>* circuit);

// Probes and legs: Io = -(Ip + In), Ip the current of b1, In that of b2;
// Vpn = V(2) - V(3), Von = V(1) - V(3).
template <class T> typename T::Real ODEVoutputCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ODEVpositiveCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ODEVnegativeCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
std::complex<typename T::Real> ODEVoutputAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
std::complex<typename T::Real> ODEVpositiveAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
std::complex<typename T::Real> ODEVnegativeAcCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ODEVsupplyVoltage(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real ODEVoutputVoltage(CKTcircuit<T>* circuit, GENinstance* instance);

// "v(a,b)" from the names of the two node records.
template <class T> void FormatVoltageRef(std::wstring& result, const CKTnode<T>& a, const CKTnode<T>& b);

// The B card texts of sources b1 and b2 of an instance named `name` whose
// terminals 1 to 3 are on the nodes named n[0] ... n[2]; c is the control
// reference v(4,5) and d its reverse v(5,4).
template <class T>
std::array<std::wstring, 2>
ODEVsourceCardTexts(std::wstring_view name, const std::array<std::wstring_view, 3>& n, std::wstring_view c,
                    std::wstring_view d, typename T::Real gm1, typename T::Real gm2, typename T::Real ibias);

// Makes the two behavioural sources of every live ODEV instance of the circuit
// and registers its nodes for the floating-node check.
template <class T> void ExpandODEV(CKTcircuit<T>* circuit);
// The circuit set-up's entry: the expansion needs only the circuit.
template <class T> void ODEVexpandAtSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);

} // namespace tarvex
