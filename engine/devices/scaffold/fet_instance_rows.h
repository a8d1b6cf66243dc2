// The instance parameter rows that the four-terminal MOSFETs EKV, MOS6, BSIM1
// and BSIM2 share over the FET frame's instance record: the drawn size, the
// diffusions and the off flag at ids 1 to 9, the ic list of the three initial
// voltages, and (EKV and MOS6) those voltages one by one at ids 10 to 13.
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_records.h"

#include <cstdint>

namespace tarvex {

// The ids of the shared rows; a device's own instance ids follow them.
enum FetInstanceParam : std::uint32_t {
    kFetParamW = 1,
    kFetParamL = 2,
    kFetParamAs = 3,
    kFetParamAd = 4,
    kFetParamPs = 5,
    kFetParamPd = 6,
    kFetParamNrs = 7,
    kFetParamNrd = 8,
    kFetParamOff = 9,
    kFetParamIc = 10,
    kFetParamIcvbs = 11,
    kFetParamIcvds = 12,
    kFetParamIcvgs = 13,
};

// The initial vds, vgs and vbs as one list (an instance's ic).
template <class T, class I>
constexpr ParamList<T, I> kFetInitialConditions = {
    3, {{{&I::icVDS, kFetGivenIcvds}, {&I::icVGS, kFetGivenIcvgs}, {&I::icVBS, kFetGivenIcvbs}}}};

// l, w, ad, as, pd, ps, nrd, nrs and off; off keeps no given bit: its value
// sets or clears the flag.
template <class T, class I>
constexpr ParamRow<T, I> kFetSizeRows[] = {
    {L"l", kFetParamL, kParamReal, &I::l, kFetGivenL, L"Channel length"},
    {L"w", kFetParamW, kParamReal, &I::w, kFetGivenW, L"Channel width"},
    {L"ad", kFetParamAd, kParamReal, &I::ad, kFetGivenAd, L"Drain diffusion area"},
    {L"as", kFetParamAs, kParamReal, &I::as, kFetGivenAs, L"Source diffusion area"},
    {L"pd", kFetParamPd, kParamReal, &I::pd, kFetGivenPd, L"Drain junction perimeter"},
    {L"ps", kFetParamPs, kParamReal, &I::ps, kFetGivenPs, L"Source junction perimeter"},
    {L"nrd", kFetParamNrd, kParamReal, &I::nrd, kFetGivenNrd, L"Number of squares of the drain diffusion"},
    {L"nrs", kFetParamNrs, kParamReal, &I::nrs, kFetGivenNrs, L"Number of squares of the source diffusion"},
    {L"off", kFetParamOff, kParamFlag, &I::off, kNoGivenBit, L"Device initially off"},
};

// icvds, icvgs and icvbs, the initial voltages one by one.
template <class T, class I>
constexpr ParamRow<T, I> kFetInitialVoltageRows[] = {
    {L"icvds", kFetParamIcvds, kParamReal, &I::icVDS, kFetGivenIcvds, L"Initial drain-source voltage"},
    {L"icvgs", kFetParamIcvgs, kParamReal, &I::icVGS, kFetGivenIcvgs, L"Initial gate-source voltage"},
    {L"icvbs", kFetParamIcvbs, kParamReal, &I::icVBS, kFetGivenIcvbs, L"Initial bulk-source voltage"},
};

} // namespace tarvex
