// Parameter tables and setters of the voltage-controlled switch. The setters
// store values and given bits only; set-up derives the rest. A zero ilimit
// counts as not given (no limit).
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/sw/sw_device.h"

namespace tarvex {

namespace {

enum SwParamId : std::uint32_t {
    kSwParamOn = 1,
    kSwParamOff = 2,
    kSwSw = 101,
    kSwVswitch = 102,
    kSwRon = 103,
    kSwRoff = 104,
    kSwVt = 105,
    kSwVh = 106,
    kSwVon = 107,
    kSwVoff = 108,
    kSwLser = 109,
    kSwVser = 110,
    kSwVtol = 111,
    kSwTtol = 112,
    kSwIlimit = 113,
    kSwNoiselessId = 114,
};

template <class T, class I = SWinstance<T>>
constexpr ParamRow<T, I> kSwInstanceRows[] = {
    {L"on", kSwParamOn, kParamFlag, Constant(&I::onFlag, 1), kNoGivenBit, L"Switch initially on"},
    {L"off", kSwParamOff, kParamFlag, Constant(&I::onFlag, 0), kNoGivenBit, L"Switch initially off"},
};

// The type word sw and vswitch choose the form; a zero ilimit counts as not given.
template <class T, class M = SWmodel<T>>
constexpr ParamRow<T, M, &M::given> kSwModelRows[] = {
    {L"sw", kSwSw, kParamFlag, ParamAction::Unmark, kSwVswitchForm, L"Threshold form (vt, vh)"},
    {L"vswitch", kSwVswitch, kParamFlag, ParamAction::Mark, kSwVswitchForm, L"On and off form (von, voff)"},
    {L"vt", kSwVt, kParamReal, &M::vt, kVswVtGiven, L"Threshold voltage"},
    {L"vh", kSwVh, kParamReal, &M::vh, kVswVhGiven, L"Hysteresis voltage"},
    {L"von", kSwVon, kParamReal, &M::von, kSwVonGiven, L"Control voltage of the on state"},
    {L"voff", kSwVoff, kParamReal, &M::voff, kSwVoffGiven, L"Control voltage of the off state"},
    {L"ron", kSwRon, kParamReal, &M::ron, kVswRonGiven, L"On resistance"},
    {L"roff", kSwRoff, kParamReal, &M::roff, kVswRoffGiven, L"Off resistance"},
    {L"lser", kSwLser, kParamReal, &M::lser, kSwLserGiven, L"Series inductance"},
    {L"vser", kSwVser, kParamReal, &M::vser, kVswVserGiven, L"Series voltage"},
    {L"vtol", kSwVtol, kParamReal, &M::vtol, kSwVtolGiven, L"Control voltage tolerance of the time step"},
    {L"ttol", kSwTtol, kParamReal, &M::ttol, kSwTtolGiven, L"Time tolerance of the switching instant"},
    {L"ilimit", kSwIlimit, kParamReal, &M::ilimit, kVswIlimitGiven, L"Current limit (0 for none)",
     ParamStore::NonZero},
    {L"noiseless", kSwNoiselessId, kParamFlag, ParamAction::Flag, kVswNoiseless,
     L"The switch makes no noise"},
};

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(SW, kSwInstanceRows, kSwModelRows)

} // namespace tarvex
