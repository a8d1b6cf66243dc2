// The TXL single lossy line's operations: parameter tables and setters, the set-up with the
// response fitting (simulation thread), the two passes the circuit load makes over the lines
// before the device loads, and the smallest delay the transient asks for.
#pragma once

#include "engine/devices/lines/txl/txl_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <cstdint>

namespace tarvex {

inline constexpr std::uint8_t kTxlLengthGiven = 8;
inline constexpr std::uint8_t kTxlHistoryStarted = 4;

template <class T> using TXLmodelVector = ModelVectorOf<TXLmodel<T>>;
template <class T> TXLmodelVector<T>& TXLmodels(CKTcircuit<T>* circuit) { return ModelsOf<TXLmodel<T>>(circuit); }

TARVEX_DEVICE_PARAM_TABLES(TXL, 3, 7)

template <class T>
std::uint32_t TXLparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);
template <class T>
std::uint32_t TXLmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void TXLsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// Both passes over every line, in model and instance order: the history update, then the load.
template <class T> void TXLloadLines(CKTcircuit<T>* circuit, void*, typename T::Real*);
// The delay of the shortest line in seconds (whole picoseconds, at least 1); 0 without a TXL model.
template <class T> double TXLminDelay(CKTcircuit<T>* circuit);

// Fits the responses of a lossy line (R, L at least 1e-12, G, C per length; len) into the
// line state; true when H has a complex pair of poles.
template <class R> bool TXLfitLine(R r, R l, R g, R c, R len, TxlLine<R>& line);

} // namespace tarvex
