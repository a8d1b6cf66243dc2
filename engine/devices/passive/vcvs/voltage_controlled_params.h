// The parameters the voltage-controlled sources (E and G) share: their ids (the
// G source alone has vto and dir), the row functions of the table and the
// Laplace transfer function's settings, and the look-up of a word in a table.
// `ic` is in both tables so that the card reader knows the word; neither source
// has an initial condition, and its row refuses it (code 5).
#pragma once

#include "engine/core/string_utils.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/passive/vcvs/controlled_table_check.h"
#include "engine/devices/passive/vcvs/voltage_controlled_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace tarvex {

enum VoltageControlledParamId : std::uint32_t {
    kControlledParamGain = 1,
    kControlledParamIc = 2,
    kControlledParamCache = 3,
    kControlledParamLaplace = 4,
    kControlledParamMethod = 5,
    kControlledParamNfft = 6,
    kControlledParamWindow = 7,
    kControlledParamMtol = 8,
    kControlledParamImpulse = 9,
    kControlledParamTable = 10,
    kControlledParamVto = 11,
    kControlledParamDir = 12,
};

// The row functions of the transfer function's and the table's parameters,
// over either source's instance; each marks its given bit.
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
template <class T, class I>
std::uint32_t TransferNfft(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.nfft = NextPow2Clamped(AsInteger(value));
    here.given |= kControlledNfftGiven;
    return 0;
}

template <class T, class I>
std::uint32_t TransferWindow(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.window = static_cast<double>(AsReal(value));
    here.given |= kControlledWindowGiven;
    return 0;
}

template <class T, class I>
std::uint32_t TransferMtol(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.transfer.mtol = static_cast<double>(AsReal(value));
    here.given |= kControlledMtolGiven;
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
template <class T, class I>
std::uint32_t ControlledTable(RegistryCommonState&, I& here, ParamVariant<T>& value) {
    here.given |= kControlledTableGiven;
    here.table = AsRealList(value);
    here.tableCursor = 0;
    CheckSourceTable<T>(here.table, here.name);
    return 0;
}

// True when the word names one of the table's rows.
template <std::size_t N>
bool VoltageControlledParamName(const ParameterRow (&rows)[N], std::wstring_view word) {
    for (const ParameterRow& row : rows)
        if (EqualsNoCaseSV(word, row.name)) return true;
    return false;
}

} // namespace tarvex
