// The special-function device's instance table, its setter and the function-name
// table. The setter stores values and given bits; set-up completes the rest.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/tv/tv_device.h"

#include <cmath>
#include <utility>

namespace tarvex {

namespace {

// Multiplier of the Scaled rows mark and space: mark=1000 is stored as about 6283.19. Code that
// reads those fields already gets an angular frequency and must not apply the factor again.
constexpr double kTwoPi = 6.283185307179586;

// The ids tie a name to its store: TVparam receives the id, not the name, and looks it up in
// kTvInstanceRows. They run from 1 to 71 without a gap and each has at least one row; the rows
// follow another order, so the position of a row says nothing about its id. Four ids serve two
// names each.
enum TvParamId : std::uint32_t {
    kRef = 1,
    kRout = 2,
    // With cout at 0, TvOutputStage leaves out the capacitor and its integration altogether.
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
    // Stored exactly as given. The logic functions later compare the field with 0.5, and the
    // output stage uses it as the level between low (0) and high (1) from which the capacitor
    // starts.
    kIc = 17,
    kMinon = 18,
    kMinoff = 19,
    kMaxon = 20,
    kTd = 21,
    kVt = 22,
    // Half the width of the Schmitt trigger's band, not the whole of it. With vt=2.5 and vh=0.5 a
    // low state goes high at an input difference of 3.0 or more, and a high state goes low at 2.0
    // or less, so the band is 1.0 wide.
    kVh = 23,
    kRclamp = 24,
    // A flag parameter has no field of its own: its row names only a bit, and that bit is the
    // value. The same holds for invgo, linear, nobreak, areset, fullduty, forceon, asym and
    // div1clk.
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
    // Needs a setter of its own because the sign is forced; the charge current gets by with an
    // Absolute row. The two fields therefore carry opposite signs whatever signs were typed.
    kIdischarge = 39,
    kIcharge = 40,
    kVtcap = 41,
    kVhcap = 42,
    kTripdt = 43,
    kCycles = 44,
    // Reached through both clkoffset and slope. The two names fill the same expression slot, so
    // when both are given the one set later replaces the other.
    kClkoffset = 45,
    kVerr = 46,
    kFreqmult = 47,
    kCrowbar = 48,
    // The given bits of the crowbar pair are kept in givenCrow, 1 for vtcrow and 2 for vhcrow, and
    // not in flags like those of the other real parameters.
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
    // The gains enk, ink and incmk are stored with no given bit, so no flag tells a typed value
    // from the one the field already had.
    kEnk = 64,
    kInk = 65,
    kIncm = 66,
    kIncmk = 67,
    kForceon = 68,
    kAsym = 69,
    kDiv1clk = 70,
    // Has no given bit either; the value itself decides. At 0 the main output of an ota uses the
    // hard clamp, which also keeps TvSoftClamp from dividing by zero.
    kEpsilon = 71,
};

// An expression of the device (cycles, offset, verr ...).
template <class T, TvExpression Slot>
std::uint32_t SetExpression(RegistryCommonState&, TVinstance<T>& here, ParamVariant<T>& value) {
    // The expression is moved out, so the caller must not expect value to hold it afterwards. The
    // slot is fixed at compile time by the table row, and no given bit is set. An expression
    // already in the slot is replaced.
    here.expressions[Slot] = std::move(AsExpression(value));
    return 0;
}

// The discharge current flows out whatever sign it is given with.
template <class T>
std::uint32_t SetDischarge(RegistryCommonState&, TVinstance<T>& here, ParamVariant<T>& value) {
    // 0.005 and -0.005 are both stored as -0.005, so users of the field can add it as a signed
    // current without looking at how it was typed.
    here.idischarge = -std::fabs(AsReal(value));
    // The row carries kNoGivenBit, so the mark has to be made here; without it the parameter would
    // look as if it had not been given.
    here.Mark(kTvIdischargeGiven);
    return 0;
}

// Serves both table and tbl. The given bit is marked before the list is examined, so it is set
// even for an empty list. The emptiness test stands before the copy, and the error names the
// instance by its display name.
template <class T> std::uint32_t SetTable(RegistryCommonState&, TVinstance<T>& here, ParamVariant<T>& value) {
    here.Mark(kTvTableGiven);
    const auto& list = AsRealList(value);
    if (list.empty()) {
        std::wstring display;
        HierVarNameCap(display, here.name);
        RaiseTarvexErrorArgs(L"{:s}: Missing look-up table data.", display);
    }
    // Replaces the whole former table: a second table or tbl setting does not append to the first.
    // The values are copied, so the list in value stays intact.
    here.table.assign(list.begin(), list.end());
    return 0;
}

// Rows sharing an id are aliases; mark and space arrive in Hz and are kept in
// radians per second, icharge as its magnitude.
template <class T, class I = TVinstance<T>>
constexpr ParamRow<T, I, &I::flags> kTvInstanceRows[] = {
    {L"ref", kRef, kParamReal, &I::ref, TvBit(kTvRefGiven), L"Reference (threshold) voltage"},
    {L"rout", kRout, kParamReal, &I::rout, TvBit(kTvRoutGiven), L"Output resistance"},
    {L"roff", kRout, kParamReal, &I::rout, TvBit(kTvRoutGiven), L"Output resistance"},
    {L"cout", kCout, kParamReal, &I::cout, TvBit(kTvCoutGiven), L"Output capacitance"},
    {L"rlow", kRlow, kParamReal, &I::rlow, TvBit(kTvRlowGiven), L"Output resistance of the low state"},
    {L"rhigh", kRhigh, kParamReal, &I::rhigh, TvBit(kTvRhighGiven), L"Output resistance of the high state"},
    {L"iout", kIout, kParamReal, &I::iout, TvBit(kTvIoutGiven), L"Output current"},
    {L"isink", kIsink, kParamReal, &I::isink, TvBit(kTvIsinkGiven), L"Largest sink current"},
    {L"idischarge", kIdischarge, kParamReal, &SetDischarge<T>, kNoGivenBit,
     L"Discharge current (kept negative)"},
    {L"icharge", kIcharge, kParamReal, &I::icharge, TvBit(kTvIchargeGiven), L"Charge current (its magnitude)",
     ParamStore::Absolute},
    {L"isource", kIsource, kParamReal, &I::isource, TvBit(kTvIsourceGiven), L"Largest source current"},
    {L"isrc", kIsource, kParamReal, &I::isource, TvBit(kTvIsourceGiven), L"Largest source current"},
    {L"g", kG, kParamReal, &I::g, TvBit(kTvGGiven), L"Transconductance"},
    {L"vlow", kVlow, kParamReal, &I::vlow, TvBit(kTvVlowGiven), L"Output voltage of the low state"},
    {L"vhigh", kVhigh, kParamReal, &I::vhigh, TvBit(kTvVhighGiven), L"Output voltage of the high state"},
    {L"tau", kTau, kParamReal, &I::tau, TvBit(kTvTauGiven), L"Output time constant"},
    {L"trise", kTrise, kParamReal, &I::trise, TvBit(kTvTriseGiven), L"Output rise time"},
    {L"tfall", kTfall, kParamReal, &I::tfall, TvBit(kTvTfallGiven), L"Output fall time"},
    {L"gbw", kGbw, kParamReal, &I::gbw, TvBit(kTvGbwGiven), L"Gain-bandwidth product"},
    {L"avol", kAvol, kParamReal, &I::avol, TvBit(kTvAvolGiven), L"Open-loop gain"},
    {L"ic", kIc, kParamReal, &I::ic, TvBit(kTvIcGiven), L"Initial output state"},
    {L"minon", kMinon, kParamReal, &I::minon, TvBit(kTvMinonGiven), L"Shortest on time"},
    {L"minoff", kMinoff, kParamReal, &I::minoff, TvBit(kTvMinoffGiven), L"Shortest off time"},
    {L"maxon", kMaxon, kParamReal, &I::maxon, TvBit(kTvMaxonGiven), L"Longest on time"},
    {L"td", kTd, kParamReal, &I::td, TvBit(kTvTdGiven), L"Delay"},
    {L"vt", kVt, kParamReal, &I::vt, TvBit(kTvVtGiven), L"Threshold voltage"},
    {L"vh", kVh, kParamReal, &I::vh, TvBit(kTvVhGiven), L"Hysteresis voltage"},
    {L"vtcap", kVtcap, kParamReal, &I::vtcap, TvBit(kTvVtcapGiven), L"Threshold of the timing capacitor"},
    {L"vhcap", kVhcap, kParamReal, &I::vhcap, TvBit(kTvVhcapGiven), L"Hysteresis of the timing capacitor"},
    {L"rclamp", kRclamp, kParamReal, &I::rclamp, TvBit(kTvRclampGiven), L"Resistance of the output clamp"},
    {L"epsilon", kEpsilon, kParamReal, &I::epsilon, 0, L"Width of the smooth transitions"},
    {L"reciprocal", kReciprocal, kParamReal, &I::reciprocal, TvBit(kTvReciprocalGiven),
     L"Reciprocal of the gain"},
    {L"invburst", kInvburst, kParamFlag, ParamAction::Flag, TvBit(kTvInvBurst), L"Inverted burst input"},
    {L"nobreak", kNobreak, kParamFlag, ParamAction::Flag, TvBit(kTvNoBreak),
     L"The device sets no breakpoints"},
    {L"areset", kAreset, kParamFlag, ParamAction::Flag, TvBit(kTvAReset), L"Asynchronous reset"},
    {L"invgo", kInvgo, kParamFlag, ParamAction::Flag, TvBit(kTvInvGo), L"Inverted go input"},
    {L"linear", kLinear, kParamFlag, ParamAction::Flag, TvBit(kTvLinear), L"Linear transitions"},
    {L"asym", kAsym, kParamFlag, ParamAction::Flag, TvBit(kTvAsym), L"Asymmetric transitions"},
    {L"vtgo", kVtgo, kParamReal, &I::vtgo, TvBit(kTvVtgoGiven), L"Threshold of the go input"},
    {L"vhgo", kVhgo, kParamReal, &I::vhgo, TvBit(kTvVhgoGiven), L"Hysteresis of the go input"},
    {L"vextres", kVextres, kParamReal, &I::vextres, TvBit(kTvVextresGiven), L"External reset threshold"},
    {L"ttol", kTtol, kParamReal, &I::ttol, TvBit(kTvTtolGiven), L"Time tolerance of the switching instants"},
    {L"duty", kDuty, kParamReal, &I::duty, TvBit(kTvDutyGiven), L"Duty cycle (kept below 1)"},
    {L"table", kTable, kParamRealList, &SetTable<T>, kNoGivenBit, L"Look-up table of the function"},
    {L"tbl", kTable, kParamRealList, &SetTable<T>, kNoGivenBit, L"Look-up table of the function"},
    {L"mark", kMark, kParamReal, &I::mark, TvBit(kTvMarkGiven), L"Mark frequency (Hz)", ParamStore::Scaled,
     kTwoPi},
    {L"space", kSpace, kParamReal, &I::space, TvBit(kTvSpaceGiven), L"Space frequency (Hz)",
     ParamStore::Scaled, kTwoPi},
    {L"tripdt", kTripdt, kParamReal, &I::tripdt, TvBit(kTvTripdtGiven),
     L"Time step the output change allows"},
    {L"cycles", kCycles, kParamExpression, &SetExpression<T, kTvCycles>, kNoGivenBit,
     L"Cycle count expression"},
    {L"offset", kOffset, kParamExpression, &SetExpression<T, kTvOffset>, kNoGivenBit, L"Offset expression"},
    {L"clkoffset", kClkoffset, kParamExpression, &SetExpression<T, kTvClkOffset>, kNoGivenBit,
     L"Clock offset expression"},
    {L"pseudo", kPseudo, kParamInteger, &I::pseudo, TvBit(kTvPseudoGiven),
     L"Pseudo-random sequence selector"},
    {L"slope", kClkoffset, kParamExpression, &SetExpression<T, kTvClkOffset>, kNoGivenBit,
     L"Clock offset expression"},
    {L"verr", kVerr, kParamExpression, &SetExpression<T, kTvVerr>, kNoGivenBit, L"Error voltage expression"},
    {L"freqmult", kFreqmult, kParamExpression, &SetExpression<T, kTvFreqMult>, kNoGivenBit,
     L"Frequency multiplier expression"},
    {L"crowbar", kCrowbar, kParamExpression, &SetExpression<T, kTvCrowbar>, kNoGivenBit,
     L"Crowbar condition expression"},
    {L"foldback", kFoldback, kParamExpression, &SetExpression<T, kTvFoldback>, kNoGivenBit,
     L"Current foldback expression"},
    {L"vtcrow", kVtcrow, kParamReal, &I::vtcrow, GivenIn(&I::givenCrow, 1u), L"Threshold of the crowbar"},
    {L"vhcrow", kVhcrow, kParamReal, &I::vhcrow, GivenIn(&I::givenCrow, 2u), L"Hysteresis of the crowbar"},
    {L"ioffset", kIoffset, kParamReal, &I::ioffset, TvBit(kTvIoffsetGiven), L"Offset current"},
    {L"rmux", kRmux, kParamReal, &I::rmux, TvBit(kTvRmuxGiven), L"Resistance of the multiplexer"},
    {L"powerup", kPowerup, kParamExpression, &SetExpression<T, kTvPowerUp>, kNoGivenBit,
     L"Power-up condition expression"},
    {L"ibuck", kIbuck, kParamExpression, &SetExpression<T, kTvIbuck>, kNoGivenBit,
     L"Buck current expression"},
    {L"fullduty", kFullduty, kParamFlag, ParamAction::Flag, TvBit(kTvFullDuty), L"Full duty cycle allowed"},
    {L"eaclk", kEaclk, kParamString, &I::eaclk, kNoGivenBit, L"Clock of the error amplifier"},
    {L"burst", kBurst, kParamString, &I::burst, kNoGivenBit, L"Burst input"},
    {L"ierr", kIerr, kParamReal, &I::ierr, TvBit(kTvIerrGiven), L"Error current"},
    {L"en", kEn, kParamExpressionAlt, &SetExpression<T, kTvEn>, kNoGivenBit, L"Enable expression"},
    {L"in", kIn, kParamExpressionAlt, &SetExpression<T, kTvIn>, kNoGivenBit, L"Input expression"},
    {L"enk", kEnk, kParamReal, &I::enk, 0, L"Gain of the enable input"},
    {L"ink", kInk, kParamReal, &I::ink, 0, L"Gain of the input"},
    {L"incm", kIncm, kParamExpressionAlt, &SetExpression<T, kTvIncm>, kNoGivenBit,
     L"Common-mode input expression"},
    {L"incmk", kIncmk, kParamReal, &I::incmk, 0, L"Gain of the common-mode input"},
    {L"forceon", kForceon, kParamFlag, ParamAction::Flag, TvBit(kTvForceOn), L"The output is forced on"},
    {L"div1clk", kDiv1clk, kParamFlag, ParamAction::Flag, TvBit(kTvDiv1Clk), L"Clock divided by one"},
};

// The function names in the order they are searched. The three controller
// functions have names of this build's own choosing.
constexpr struct {
    // Compared character for character, so only the lower-case spelling matches.
    const wchar_t* name;
    // Two names may share a code: buf is or under another name. With one input connected, the or
    // gate is high exactly when that input reaches the threshold, since unconnected inputs never
    // count as high.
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

// One table is published for both number types, taken from the Binary64T rows. Names, ids and
// descriptions come from the same template for either type, so an edited row changes both; only
// the field pointers and setters differ.
constexpr ParameterRowTable<kTvInstanceParamCount> TVinstanceParamTable =
    ParameterRowsOf(kTvInstanceRows<solver_traits::Binary64T>);

// Returns the code of the first entry that equals the name in full. Prefixes do not match, and
// neither does an empty name.
std::uint32_t TVfunctionCode(std::wstring_view name) {
    for (const auto& row : kTvFunctionNames)
        if (name == row.name) return row.code;
    // Zero reports an unknown name; nothing is raised here, so the caller has to test for it.
    return 0;
}

// Stores one parameter, with the row chosen by id. Aliased rows have the same target and the same
// given bit, so it makes no difference which of them is found.
template <class T>
std::uint32_t TVparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                      GENinstance* instance) {
    // The cast is not checked at run time: instance must really be a TVinstance of the same T, or
    // the field pointers in the rows would write to the wrong places. The value must not be null,
    // and an expression setter may empty it.
    return SetParamByRows(settings, static_cast<TVinstance<T>&>(*instance), kTvInstanceRows<T>, id, *value);
}

// The template body is visible only in this source file, so other files can link only to the
// instantiations listed here. A further number type needs a line of its own.
template std::uint32_t TVparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                         ParamVariant<solver_traits::Binary64T>*,
                                                         GENinstance*);
// This one brings in a second set of rows whose pointers refer to the Binary80T instance; the
// published table is not used for storing.
template std::uint32_t TVparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                         ParamVariant<solver_traits::Binary80T>*,
                                                         GENinstance*);

} // namespace tarvex
