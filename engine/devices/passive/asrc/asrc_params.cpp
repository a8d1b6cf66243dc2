// The behavioural source's parameter table and setter. The four output forms
// (v, i, r, p) share one expression slot: the last one read supplies the
// expression and the kind, while each one read keeps its given bit so that the
// set-up can refuse contradictory cards.
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <cwchar>
#include <utility>

namespace tarvex {

namespace {

// Takes the expression a value holds over into `slot`; a value without one
// leaves the slot empty, which the set-up reports.
template <class T> void TakeExpression(ExprOwner<T>& slot, ParamVariant<T>& value) {
    if (HasExpression(value)) {
        slot = std::move(AsExpression(value));
    } else {
        slot.reset();
    }
}

// One of the output forms: its expression and kind, and its given bit.
template <class T, AsrcKind Kind, AsrcGivenBit Bit>
std::uint32_t SetOutput(RegistryCommonState&, ASRCinstance<T>& here, ParamVariant<T>& value) {
    TakeExpression(here.expression, value);
    here.kind = Kind;
    here.given |= Bit;
    return 0;
}

template <class T>
std::uint32_t SetLaplace(RegistryCommonState&, ASRCinstance<T>& here, ParamVariant<T>& value) {
    here.laplace.Reset(HasExpression(value) ? AsExpression(value).release() : nullptr);
    return 0;
}

// The count of frequency samples, raised to a power of two.
template <class T>
std::uint32_t SetNfft(RegistryCommonState&, ASRCinstance<T>& here, ParamVariant<T>& value) {
    here.nfft = NextPow2Clamped(AsInteger(value));
    here.given |= kAsrcGivenNfft;
    return 0;
}

template <class T>
std::uint32_t SetFrequencyTable(RegistryCommonState&, ASRCinstance<T>& here, ParamVariant<T>& value) {
    const auto& list = AsRealList(value);
    here.freq.assign(list.begin(), list.end());
    here.freqCount = static_cast<std::int32_t>(list.size());
    return 0;
}

// The four output forms share one expression slot: the last one read supplies
// the expression and the kind; the table's units are the id of the unit word.
template <class T, class I = ASRCinstance<T>>
constexpr ParamRow<T, I, &I::given> kAsrcInstanceRows[] = {
    {L"i", kAsrcParamI, kParamExpression, &SetOutput<T, kAsrcCurrent, kAsrcGivenI>, kNoGivenBit,
     L"Output current as an expression"},
    {L"v", kAsrcParamV, kParamExpression, &SetOutput<T, kAsrcVoltage, kAsrcGivenV>, kNoGivenBit,
     L"Output voltage as an expression"},
    {L"r", kAsrcParamR, kParamExpression, &SetOutput<T, kAsrcResistance, kAsrcGivenR>, kNoGivenBit,
     L"Resistance as an expression"},
    {L"p", kAsrcParamP, kParamExpression, &SetOutput<T, kAsrcPower, kAsrcGivenP>, kNoGivenBit,
     L"Power as an expression"},
    {L"vprxover", kAsrcParamVprxover, kParamReal, &I::vprxover, kNoGivenBit,
     L"Voltage below which a power source becomes a resistance"},
    {L"rpar", kAsrcParamRpar, kParamReal, &I::rpar, kAsrcGivenRpar, L"Parallel resistance"},
    {L"ic", kAsrcParamIc, kParamReal, &I::ic, kAsrcGivenIc, L"Output at the operating point"},
    {L"nojacob", kAsrcParamNojacob, kParamFlag, Constant(&I::nojacob, 1), kNoGivenBit,
     L"The source is left out of the Jacobian"},
    {L"tripdv", kAsrcParamTripdv, kParamReal, &I::tripdv, kAsrcGivenTripdv,
     L"Output change that limits the time step"},
    {L"tripdt", kAsrcParamTripdt, kParamReal, &I::tripdt, kAsrcGivenTripdt,
     L"Time step the tripdv limit allows"},
    {L"laplace", kAsrcParamLaplace, kParamLaplace, &SetLaplace<T>, kNoGivenBit,
     L"Transfer function as an expression of s"},
    {L"method", kAsrcParamMethod, kParamInteger, &I::method, kNoGivenBit,
     L"Impulse-response method (2 direct integration)"},
    {L"nfft", kAsrcParamNfft, kParamInteger, &SetNfft<T>, kNoGivenBit,
     L"Frequency samples of the impulse response (raised to a power of two)"},
    {L"window", kAsrcParamWindow, kParamReal, &I::window, kAsrcGivenWindow,
     L"Time span of the impulse response"},
    {L"impulse", kAsrcParamImpulse, kParamString, &I::impulsePath, kNoGivenBit,
     L"File that receives the impulse response"},
    {L"mtol", kAsrcParamMtol, kParamReal, &I::mtol, kAsrcGivenMtol,
     L"Multiplier of the point-reduction tolerance"},
    {L"cache", kAsrcParamCache, kParamInteger, &I::cache, kNoGivenBit,
     L"Caching multiplier of the convolution (0 off)"},
    {L"freq", kAsrcParamFreq, kParamRealList, &SetFrequencyTable<T>, kNoGivenBit,
     L"Transfer function as a table of frequency, magnitude, phase"},
    {L"mag", kAsrcParamMag, kParamFlag, Constant(&I::magUnit, kAsrcParamMag), kNoGivenBit,
     L"The table's magnitudes are ratios"},
    {L"db", kAsrcParamDb, kParamFlag, Constant(&I::magUnit, kAsrcParamDb), kNoGivenBit,
     L"The table's magnitudes are in decibels"},
    {L"rad", kAsrcParamRad, kParamFlag, Constant(&I::phaseUnit, kAsrcParamRad), kNoGivenBit,
     L"The table's phases are in radians"},
    {L"deg", kAsrcParamDeg, kParamFlag, Constant(&I::phaseUnit, kAsrcParamDeg), kNoGivenBit,
     L"The table's phases are in degrees"},
    {L"r_i", kAsrcParamReIm, kParamFlag, Constant(&I::magUnit, kAsrcParamReIm), kNoGivenBit,
     L"The table holds real and imaginary parts"},
    {L"delay", kAsrcParamDelay, kParamReal, &I::delay, kAsrcGivenDelay, L"Delay of the transfer function"},
    {L"cpar", kAsrcParamCpar, kParamReal, &I::cpar, kNoGivenBit, L"Parallel capacitance"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(ASRC, kAsrcInstanceRows)

bool ASRCmatchInstanceParam(std::wstring_view word) {
    for (const ParameterRow& row : ASRCinstanceParams)
        if (word == row.name) return true;
    return false;
}

bool ASRCisInstanceParam(const wchar_t* word) {
    return word != nullptr && ASRCmatchInstanceParam(std::wstring_view(word, std::wcslen(word)));
}

} // namespace tarvex
