// Parameter tables and setters of the second switch model. A zero ilimit
// counts as not given; `sw` (the type word read as a flag) changes nothing.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/sw2/sw2_device.h"

namespace tarvex {

namespace {

enum Sw2ParamId : std::uint32_t {
    kSw2ParamMtol = 1,
    kSw2ParamOff = 2,
    kSw2Sw = 101,
    kSw2Vt = 102,
    kSw2Vh = 103,
    kSw2Ron = 104,
    kSw2Roff = 105,
    kSw2Vser = 106,
    kSw2Ilimit = 107,
    kSw2OnewayId = 108,
    kSw2Epsilon = 109,
    kSw2NoiselessId = 110,
};

template <class T, class I = SW2instance<T>>
constexpr ParamRow<T, I> kSw2InstanceRows[] = {
    {L"mtol", kSw2ParamMtol, kParamReal, &I::mtol, kNoGivenBit,
     L"Relative conductance change per time step (0 no limit)"},
    {L"off", kSw2ParamOff, kParamFlag, &I::offFlag, kNoGivenBit, L"Switch initially off"},
};

// A zero ilimit counts as not given; the type word sw changes nothing.
template <class T, class M = SW2model<T>>
constexpr ParamRow<T, M, &M::given> kSw2ModelRows[] = {
    {L"sw", kSw2Sw, kParamFlag, ParamAction::Accept, kNoGivenBit, L"The model type word (read and ignored)"},
    {L"vt", kSw2Vt, kParamReal, &M::vt, kVswVtGiven, L"Threshold voltage"},
    {L"vh", kSw2Vh, kParamReal, &M::vh, kVswVhGiven, L"Hysteresis voltage"},
    {L"ron", kSw2Ron, kParamReal, &M::ron, kVswRonGiven, L"On resistance"},
    {L"roff", kSw2Roff, kParamReal, &M::roff, kVswRoffGiven, L"Off resistance"},
    {L"vser", kSw2Vser, kParamReal, &M::vser, kVswVserGiven, L"Series voltage"},
    {L"ilimit", kSw2Ilimit, kParamReal, &M::ilimit, kVswIlimitGiven, L"Current limit (0 for none)",
     ParamStore::NonZero},
    {L"epsilon", kSw2Epsilon, kParamReal, &M::epsilon, kSw2EpsilonGiven, L"Width of the smooth transition"},
    {L"oneway", kSw2OnewayId, kParamFlag, ParamAction::Mark, kSw2Oneway, L"The switch conducts one way"},
    {L"noiseless", kSw2NoiselessId, kParamFlag, ParamAction::Flag, kVswNoiseless,
     L"The switch makes no noise"},
};

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(SW2, kSw2InstanceRows, kSw2ModelRows)

} // namespace tarvex
