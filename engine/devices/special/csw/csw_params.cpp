// Parameter tables and setters of the current-controlled switch: values and
// given bits only; set-up derives the rest.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/csw/csw_device.h"

namespace tarvex {

namespace {

// Describes the switch's parameters as two row tables, both handed to the macro at the end. Each
// row ties a name and an id to a value kind, a target in the record and a given bit. Instance rows
// carry no given bit; model rows use bits of M::given, which set-up reads to tell a given zero
// from a default.
enum CswParamId : std::uint32_t {
    kCswParamControl = 1,
    kCswParamOn = 2,
    kCswParamOff = 3,
    // Model ids start at 101, clear of the instance ids 1 to 3. The model rows stand in another
    // order than these ids.
    kCswCsw = 101,
    kCswIswitch = 102,
    kCswRon = 103,
    kCswRoff = 104,
    kCswIt = 105,
    kCswIh = 106,
    kCswIoff = 107,
    kCswIon = 108,
};

// The flags on and off write the same field with 1 or 0, and no given bit tells an explicit off
// from neither flag.
template <class T, class I = CSWinstance<T>>
constexpr ParamRow<T, I> kCswInstanceRows[] = {
    {L"control", kCswParamControl, kParamInstanceName, &I::controlName, kNoGivenBit,
     L"Voltage source whose current controls the switch"},
    {L"on", kCswParamOn, kParamFlag, Constant(&I::onFlag, 1), kNoGivenBit, L"Switch initially on"},
    {L"off", kCswParamOff, kParamFlag, Constant(&I::onFlag, 0), kNoGivenBit, L"Switch initially off"},
};

// The type words csw and iswitch choose the form.
template <class T, class M = CSWmodel<T>>
constexpr ParamRow<T, M, &M::given> kCswModelRows[] = {
    {L"csw", kCswCsw, kParamFlag, ParamAction::Unmark, kCswIswitchForm, L"Threshold form (it, ih)"},
    {L"iswitch", kCswIswitch, kParamFlag, ParamAction::Mark, kCswIswitchForm, L"On and off form (ion, ioff)"},
    {L"it", kCswIt, kParamReal, &M::it, kCswItGiven, L"Threshold current"},
    {L"ih", kCswIh, kParamReal, &M::ih, kCswIhGiven, L"Hysteresis current"},
    {L"ioff", kCswIoff, kParamReal, &M::ioff, kCswIoffGiven, L"Control current of the off state"},
    {L"ion", kCswIon, kParamReal, &M::ion, kCswIonGiven, L"Control current of the on state"},
    {L"ron", kCswRon, kParamReal, &M::ron, kCswRonGiven, L"On resistance"},
    {L"roff", kCswRoff, kParamReal, &M::roff, kCswRoffGiven, L"Off resistance"},
};

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(CSW, kCswInstanceRows, kCswModelRows)

} // namespace tarvex
