// The parameters of the E and G sources' transfer function and table, as row
// functions over any instance with the fields `transfer` (TransferFunctionFields),
// `given`, `table`, `tableCursor` and `name`; Given is the instance's own bit.
#pragma once

#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/passive/vcvs/controlled_table_check.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <utility>

namespace tarvex {

template <class T, class I>
std::uint32_t TransferLaplace(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.laplace = std::move(AsExpression(value));
    return 0;
}

template <class T, class I>
std::uint32_t TransferMethod(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.method = static_cast<std::int32_t>(AsInteger(value));
    return 0;
}

// The count of frequency samples, raised to a power of two.
template <class T, class I, auto Given>
std::uint32_t TransferNfft(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.nfft = NextPow2Clamped(AsInteger(value));
    here.given |= Given;
    return 0;
}

template <class T, class I, auto Given>
std::uint32_t TransferWindow(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.window = static_cast<double>(AsReal(value));
    here.given |= Given;
    return 0;
}

template <class T, class I, auto Given>
std::uint32_t TransferMtol(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.mtol = static_cast<double>(AsReal(value));
    here.given |= Given;
    return 0;
}

template <class T, class I>
std::uint32_t TransferImpulse(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.impulse = AsText(value);
    return 0;
}

template <class T, class I>
std::uint32_t TransferCache(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.cache = AsInteger(value);
    return 0;
}

// The table is checked as it is read; the evaluation starts at its first segment.
template <class T, class I, auto Given>
std::uint32_t ControlledTable(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.given |= Given;
    here.table = AsRealList(value);
    here.tableCursor = 0;
    CheckSourceTable<T>(here.table, here.name);
    return 0;
}

} // namespace tarvex
