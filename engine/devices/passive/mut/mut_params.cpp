// The coupling's parameter table and setter. The coefficient is kept strictly
// inside (-1, 1): a coupling of exactly 1 makes the two branch rows of the pair
// linearly dependent at high frequency and the matrix singular.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/mut/mut_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/registry_state.h"

namespace tarvex {

namespace {

constexpr long double kLargestCoefficient = 0.999999999L;
// Values beyond +-1 by less than this are rounding, not a user's choice: no notice.
constexpr long double kNoticeMargin = 1e-15L;

template <class R> R ClampCoefficient(InterfaceVars& g, R k) {
    const R largest = static_cast<R>(kLargestCoefficient);
    if (k > R(1)) {
        if (k - R(1) > static_cast<R>(kNoticeMargin))
            LogWriteNotice(g, FormatWide(L"Reducing mutual coupling coefficient from {:g} to 1.\n",
                                         static_cast<double>(k)));
        return largest;
    }
    if (k < R(-1)) {
        if (R(-1) - k > static_cast<R>(kNoticeMargin))
            LogWriteNotice(g, FormatWide(L"Changing mutual coupling coefficient from {:g} to -1.\n",
                                         static_cast<double>(k)));
        return -largest;
    }
    if (k > largest) return largest;
    if (k < -largest) return -largest;
    return k;
}

// The coefficient, kept strictly inside (-1, 1).
template <class T>
std::uint32_t SetCoefficient(RegistryCommonState& g, MUTinstance<T>& here, ParamVariant<T>& value) {
    here.k = ClampCoefficient(g, AsReal(value));
    here.flags |= kMutCoefficientGiven;
    return 0;
}

template <class T, class I = MUTinstance<T>>
constexpr ParamRow<T, I> kMutInstanceRows[] = {
    {L"k", kMutParamK, kParamReal, &SetCoefficient<T>, kNoGivenBit, L"Coupling coefficient"},
    {L"coefficient", kMutParamK, kParamReal, &SetCoefficient<T>, kNoGivenBit, L"Coupling coefficient"},
    {L"inductor1", kMutParamInductor1, kParamInstanceName, &I::inductor1, kNoGivenBit,
     L"First coupled inductor"},
    {L"inductor2", kMutParamInductor2, kParamInstanceName, &I::inductor2, kNoGivenBit,
     L"Second coupled inductor"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(MUT, kMutInstanceRows)

} // namespace tarvex
