// The special-function device's instance table, its setter and the function-name
// table. The setter stores values and given bits; set-up completes the rest.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/tv/tv_device.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr double kTwoPi = 6.283185307179586;

enum TvParamId : std::uint32_t {
    kRef = 1,
    kRout = 2,
    kCout = 3,
    kRlow = 4,
    kRhigh = 5,
    kIout = 6,
    kIsink = 7,
    kIsource = 8,
    kG = 9,
    kVlow = 10,
    kVhigh = 11,
    kTau = 12,
    kTrise = 13,
    kTfall = 14,
    kGbw = 15,
    kAvol = 16,
    kIc = 17,
    kMinon = 18,
    kMinoff = 19,
    kMaxon = 20,
    kTd = 21,
    kVt = 22,
    kVh = 23,
    kRclamp = 24,
    kInvburst = 25,
    kInvgo = 26,
    kVtgo = 27,
    kVhgo = 28,
    kTtol = 29,
    kReciprocal = 30,
    kLinear = 31,
    kDuty = 32,
    kTable = 33,
    kNobreak = 34,
    kAreset = 35,
    kMark = 36,
    kSpace = 37,
    kVextres = 38,
    kIdischarge = 39,
    kIcharge = 40,
    kVtcap = 41,
    kVhcap = 42,
    kTripdt = 43,
    kCycles = 44,
    kClkoffset = 45,
    kVerr = 46,
    kFreqmult = 47,
    kCrowbar = 48,
    kVtcrow = 49,
    kVhcrow = 50,
    kOffset = 51,
    kIoffset = 52,
    kRmux = 53,
    kPowerup = 54,
    kFullduty = 55,
    kFoldback = 56,
    kEaclk = 57,
    kBurst = 58,
    kIbuck = 59,
    kIerr = 60,
    kPseudo = 61,
    kEn = 62,
    kIn = 63,
    kEnk = 64,
    kInk = 65,
    kIncm = 66,
    kIncmk = 67,
    kForceon = 68,
    kAsym = 69,
    kDiv1clk = 70,
    kEpsilon = 71,
};

template <class T> using TvRow = InstanceParamRow<&TVinstance<T>::flags>;

template <class T> const auto& TvRows() {
    using I = TVinstance<T>;
    using Row = TvRow<T>;
    static const Row kRows[] = {
        {kRef, &I::ref, TvBit(kTvRefGiven)},
        {kRout, &I::rout, TvBit(kTvRoutGiven)},
        {kCout, &I::cout, TvBit(kTvCoutGiven)},
        {kRlow, &I::rlow, TvBit(kTvRlowGiven)},
        {kRhigh, &I::rhigh, TvBit(kTvRhighGiven)},
        {kIout, &I::iout, TvBit(kTvIoutGiven)},
        {kIsink, &I::isink, TvBit(kTvIsinkGiven)},
        {kIsource, &I::isource, TvBit(kTvIsourceGiven)},
        {kG, &I::g, TvBit(kTvGGiven)},
        {kVlow, &I::vlow, TvBit(kTvVlowGiven)},
        {kVhigh, &I::vhigh, TvBit(kTvVhighGiven)},
        {kTau, &I::tau, TvBit(kTvTauGiven)},
        {kTrise, &I::trise, TvBit(kTvTriseGiven)},
        {kTfall, &I::tfall, TvBit(kTvTfallGiven)},
        {kGbw, &I::gbw, TvBit(kTvGbwGiven)},
        {kAvol, &I::avol, TvBit(kTvAvolGiven)},
        {kIc, &I::ic, TvBit(kTvIcGiven)},
        {kMinon, &I::minon, TvBit(kTvMinonGiven)},
        {kMinoff, &I::minoff, TvBit(kTvMinoffGiven)},
        {kMaxon, &I::maxon, TvBit(kTvMaxonGiven)},
        {kTd, &I::td, TvBit(kTvTdGiven)},
        {kVt, &I::vt, TvBit(kTvVtGiven)},
        {kVh, &I::vh, TvBit(kTvVhGiven)},
        {kRclamp, &I::rclamp, TvBit(kTvRclampGiven)},
        {kVtgo, &I::vtgo, TvBit(kTvVtgoGiven)},
        {kVhgo, &I::vhgo, TvBit(kTvVhgoGiven)},
        {kTtol, &I::ttol, TvBit(kTvTtolGiven)},
        {kReciprocal, &I::reciprocal, TvBit(kTvReciprocalGiven)},
        {kDuty, &I::duty, TvBit(kTvDutyGiven)},
        {kVextres, &I::vextres, TvBit(kTvVextresGiven)},
        {kVtcap, &I::vtcap, TvBit(kTvVtcapGiven)},
        {kVhcap, &I::vhcap, TvBit(kTvVhcapGiven)},
        {kTripdt, &I::tripdt, TvBit(kTvTripdtGiven)},
        {kIoffset, &I::ioffset, TvBit(kTvIoffsetGiven)},
        {kRmux, &I::rmux, TvBit(kTvRmuxGiven)},
        {kIerr, &I::ierr, TvBit(kTvIerrGiven)},
        {kEpsilon, &I::epsilon, 0},
        {kEnk, &I::enk, 0},
        {kInk, &I::ink, 0},
        {kIncmk, &I::incmk, 0},
        {kInvburst, ParamRowKind::Flag, TvBit(kTvInvBurst)},
        {kNobreak, ParamRowKind::Flag, TvBit(kTvNoBreak)},
        {kAreset, ParamRowKind::Flag, TvBit(kTvAReset)},
        {kInvgo, ParamRowKind::Flag, TvBit(kTvInvGo)},
        {kLinear, ParamRowKind::Flag, TvBit(kTvLinear)},
        {kAsym, ParamRowKind::Flag, TvBit(kTvAsym)},
        {kFullduty, ParamRowKind::Flag, TvBit(kTvFullDuty)},
        {kForceon, ParamRowKind::Flag, TvBit(kTvForceOn)},
        {kDiv1clk, ParamRowKind::Flag, TvBit(kTvDiv1Clk)},
    };
    return kRows;
}

// The expression of each expression id.
constexpr struct {
    std::uint32_t id;
    TvExpression slot;
} kTvExpressionIds[] = {
    {kCycles, kTvCycles},
    {kOffset, kTvOffset},
    {kClkoffset, kTvClkOffset},
    {kVerr, kTvVerr},
    {kFreqmult, kTvFreqMult},
    {kCrowbar, kTvCrowbar},
    {kFoldback, kTvFoldback},
    {kPowerup, kTvPowerUp},
    {kIbuck, kTvIbuck},
    {kEn, kTvEn},
    {kIn, kTvIn},
    {kIncm, kTvIncm},
};

// The function names in the order they are searched. The three controller
// functions have names of this build's own choosing.
constexpr struct {
    const wchar_t* name;
    std::uint32_t code;
} kTvFunctionNames[] = {
    {L"pulsecount", kTvPulseCount},
    {L"and", kTvAnd},
    {L"or", kTvOr},
    {L"buf", kTvOr},
    {L"schmitt", kTvSchmitt},
    {L"xor", kTvXor},
    {L"srflop", kTvSrFlop},
    {L"dflop", kTvDFlop},
    {L"amp", kTvAmp},
    {L"ota", kTvOta},
    {L"varistor", kTvVaristor},
    {L"switchyard", kTvSwitchyard},
    {L"modulator", kTvModulator},
    {L"dac5", kTvDac5},
    {L"counter", kTvCounter},
    {L"samplehold", kTvSampleHold},
    {L"phasedet", kTvPhaseDet},
    {L"spidac", kTvSpiDac},
    {L"smbusdac", kTvSmbusDac},
    {L"ontime", kTvOnTime},
    {L"extosc", kTvExtOsc},
};

} // namespace

const ParameterRow TVinstanceParams[kTvInstanceParamCount] = {
    {L"ref", kRef, kParamReal},
    {L"rout", kRout, kParamReal},
    {L"roff", kRout, kParamReal},
    {L"cout", kCout, kParamReal},
    {L"rlow", kRlow, kParamReal},
    {L"rhigh", kRhigh, kParamReal},
    {L"iout", kIout, kParamReal},
    {L"isink", kIsink, kParamReal},
    {L"idischarge", kIdischarge, kParamReal},
    {L"icharge", kIcharge, kParamReal},
    {L"isource", kIsource, kParamReal},
    {L"isrc", kIsource, kParamReal},
    {L"g", kG, kParamReal},
    {L"vlow", kVlow, kParamReal},
    {L"vhigh", kVhigh, kParamReal},
    {L"tau", kTau, kParamReal},
    {L"trise", kTrise, kParamReal},
    {L"tfall", kTfall, kParamReal},
    {L"gbw", kGbw, kParamReal},
    {L"avol", kAvol, kParamReal},
    {L"ic", kIc, kParamReal},
    {L"minon", kMinon, kParamReal},
    {L"minoff", kMinoff, kParamReal},
    {L"maxon", kMaxon, kParamReal},
    {L"td", kTd, kParamReal},
    {L"vt", kVt, kParamReal},
    {L"vh", kVh, kParamReal},
    {L"vtcap", kVtcap, kParamReal},
    {L"vhcap", kVhcap, kParamReal},
    {L"rclamp", kRclamp, kParamReal},
    {L"epsilon", kEpsilon, kParamReal},
    {L"reciprocal", kReciprocal, kParamReal},
    {L"invburst", kInvburst, kParamFlag},
    {L"nobreak", kNobreak, kParamFlag},
    {L"areset", kAreset, kParamFlag},
    {L"invgo", kInvgo, kParamFlag},
    {L"linear", kLinear, kParamFlag},
    {L"asym", kAsym, kParamFlag},
    {L"vtgo", kVtgo, kParamReal},
    {L"vhgo", kVhgo, kParamReal},
    {L"vextres", kVextres, kParamReal},
    {L"ttol", kTtol, kParamReal},
    {L"duty", kDuty, kParamReal},
    {L"table", kTable, kParamRealList},
    {L"tbl", kTable, kParamRealList},
    {L"mark", kMark, kParamReal},
    {L"space", kSpace, kParamReal},
    {L"tripdt", kTripdt, kParamReal},
    {L"cycles", kCycles, kParamExpression},
    {L"offset", kOffset, kParamExpression},
    {L"clkoffset", kClkoffset, kParamExpression},
    {L"pseudo", kPseudo, kParamInteger},
    {L"slope", kClkoffset, kParamExpression},
    {L"verr", kVerr, kParamExpression},
    {L"freqmult", kFreqmult, kParamExpression},
    {L"crowbar", kCrowbar, kParamExpression},
    {L"foldback", kFoldback, kParamExpression},
    {L"vtcrow", kVtcrow, kParamReal},
    {L"vhcrow", kVhcrow, kParamReal},
    {L"ioffset", kIoffset, kParamReal},
    {L"rmux", kRmux, kParamReal},
    {L"powerup", kPowerup, kParamExpression},
    {L"ibuck", kIbuck, kParamExpression},
    {L"fullduty", kFullduty, kParamFlag},
    {L"eaclk", kEaclk, kParamString},
    {L"burst", kBurst, kParamString},
    {L"ierr", kIerr, kParamReal},
    {L"en", kEn, kParamExpressionAlt},
    {L"in", kIn, kParamExpressionAlt},
    {L"enk", kEnk, kParamReal},
    {L"ink", kInk, kParamReal},
    {L"incm", kIncm, kParamExpressionAlt},
    {L"incmk", kIncmk, kParamReal},
    {L"forceon", kForceon, kParamFlag},
    {L"div1clk", kDiv1clk, kParamFlag},
};

std::uint32_t TVfunctionCode(std::wstring_view name) {
    for (const auto& row : kTvFunctionNames)
        if (name == row.name) return row.code;
    return 0;
}

template <class T>
std::uint32_t TVparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<TVinstance<T>&>(*instance);
    const std::uint32_t stored = StoreParamById(here, TvRows<T>(), id, *value);
    if (stored != kNoParamRow) return stored;
    for (const auto& e : kTvExpressionIds)
        if (e.id == id) {
            here.expressions[e.slot] = std::move(AsExpression(*value));
            return 0;
        }
    switch (id) {
    case kMark:
    case kSpace:
        (id == kMark ? here.mark : here.space) = AsReal(*value) * R(kTwoPi);
        here.Mark(id == kMark ? kTvMarkGiven : kTvSpaceGiven);
        return 0;
    case kIdischarge:
        here.idischarge = -std::fabs(AsReal(*value));
        here.Mark(kTvIdischargeGiven);
        return 0;
    case kIcharge:
        here.icharge = std::fabs(AsReal(*value));
        here.Mark(kTvIchargeGiven);
        return 0;
    case kVtcrow:
        here.vtcrow = AsReal(*value);
        here.givenCrow |= 1u;
        return 0;
    case kVhcrow:
        here.vhcrow = AsReal(*value);
        here.givenCrow |= 2u;
        return 0;
    case kPseudo:
        here.pseudo = static_cast<int>(AsInteger(*value));
        here.Mark(kTvPseudoGiven);
        return 0;
    case kEaclk:
        here.eaclk = AsText(*value);
        return 0;
    case kBurst:
        here.burst = AsText(*value);
        return 0;
    case kTable: {
        here.Mark(kTvTableGiven);
        const auto& list = AsRealList(*value);
        if (list.empty()) {
            std::wstring display;
            HierVarNameCap(display, here.name);
            RaiseTarvexErrorArgs(L"{:s}: Missing look-up table data.", display);
        }
        here.table.assign(list.begin(), list.end());
        return 0;
    }
    default:
        return 5;
    }
}

template std::uint32_t TVparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                         ParamVariant<solver_traits::Binary64T>*,
                                                         GENinstance*);
template std::uint32_t TVparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                         ParamVariant<solver_traits::Binary80T>*,
                                                         GENinstance*);

} // namespace tarvex
