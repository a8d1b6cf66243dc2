// The parameters the voltage-controlled sources (E and G) share: their ids (the
// G source alone has vto and dir), the setter of the gain, the table and the
// Laplace transfer function's settings, and the look-up of a word in a table.
// `ic` is in both tables so that the card reader knows the word; neither source
// has an initial condition, and the setter answers code 5 for it.
#pragma once

#include "engine/core/string_utils.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/passive/vcvs/controlled_table_check.h"
#include "engine/devices/passive/vcvs/voltage_controlled_records.h"
#include "engine/devices/registry/device_descriptor.h"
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

// The bits of the source's given word that the setter marks.
struct VoltageControlledGivenBits {
    std::uint8_t gain, nfft, window, mtol, table;
};

// Sets one of the shared parameters; 5 for any other id (ic among them).
template <class T, class I>
std::uint32_t SetVoltageControlledParam(I& here, std::uint32_t id, ParamVariant<T>& value,
                                        const VoltageControlledGivenBits& bits) {
    TransferFunctionFields<T>& f = here.transfer;
    switch (id) {
    case kControlledParamGain:
        here.gain = AsReal(value);
        here.given |= bits.gain;
        return 0;
    case kControlledParamLaplace:
        f.laplace = std::move(AsExpression(value));
        return 0;
    case kControlledParamMethod:
        f.method = static_cast<std::int32_t>(AsInteger(value));
        return 0;
    case kControlledParamNfft:
        f.nfft = NextPow2Clamped(AsInteger(value));
        here.given |= bits.nfft;
        return 0;
    case kControlledParamWindow:
        f.window = static_cast<double>(AsReal(value));
        here.given |= bits.window;
        return 0;
    case kControlledParamMtol:
        f.mtol = static_cast<double>(AsReal(value));
        here.given |= bits.mtol;
        return 0;
    case kControlledParamImpulse:
        f.impulse = AsText(value);
        return 0;
    case kControlledParamTable:
        here.given |= bits.table;
        here.table = AsRealList(value);
        here.tableCursor = 0;
        CheckSourceTable<T>(here.table, here.name);
        return 0;
    case kControlledParamCache:
        f.cache = AsInteger(value);
        return 0;
    default:
        return 5;
    }
}

// True when the word names one of the table's rows.
template <std::size_t N>
bool VoltageControlledParamName(const ParameterRow (&rows)[N], std::wstring_view word) {
    for (const ParameterRow& row : rows)
        if (EqualsNoCaseSV(word, row.name)) return true;
    return false;
}

} // namespace tarvex
