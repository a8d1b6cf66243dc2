// Parameter tables and setters of the Mextram 504 transistor, and the defaults and
// ranges that set-up gives the model parameters. The setters only store values and
// given bits; set-up fills in the defaults of the parameters not given and then forces
// every value into its range, given or not, silently.
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/positional_param_rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tarvex {

namespace {

// Instance parameter ids.
enum Mex504InstanceParamId : std::uint32_t {
    // These numbers link the rows of kMexInstanceRows to the instance parameters, so each must
    // stay distinct within that table.
    kMexParamArea = 1,
    kMexParamOff = 2,
    kMexParamIcvbe = 3,
    kMexParamIcvce = 4,
    kMexParamIc = 5,
    kMexParamTemp = 6,
    kMexParamM = 7,
};

// Ids of the model rows (rows sharing an id are aliases); the real parameters
// have kMexModelParamIs + position.
enum Mex504ModelParamId : std::uint32_t {
    // npn and pnp write 1 and -1 into the same type field and leave no given bit, so nothing
    // records afterwards whether the type was stated.
    kMexModelParamNpn = 100,
    kMexModelParamPnp = 101,
    // The rows tref and tnom share this id, and both go through SetReferenceTemperature.
    kMexModelParamTref = 102,
    kMexModelParamDta = 103,
    kMexModelParamExmod = 104,
    kMexModelParamExphi = 105,
    kMexModelParamExavl = 106,
    // Ids from here upward belong to the real parameters: is has 107, ik 108 and bf, the fifth
    // row, 111. A new id for a head row must stay clear of this range, so keep this entry last.
    kMexModelParamIs = 107,
};

// Zero could not mark a missing default, because it is a real default for several parameters, such
// as xibi. NaN can, since it is the one value that differs from itself, which is how
// MEX504completeModel recognises it.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// As a bound, infinity leaves that side open, because no value compares beyond it. The range loop
// therefore needs no special case for one-sided ranges.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Per parameter: the default set-up gives it when not given (NaN: none, the record's 0
// stays), and the range it is forced into afterwards.
struct MexParamRule {
    // low must not exceed high. The default is clamped like a given value, so a fallback outside
    // the range would be replaced by the nearer bound.
    double fallback, low, high;
};
// The rows carry no names: row k belongs to the parameter at position k, in the order of
// kMexRealParams. The fifth row, 215 with a floor of 1e-4, is therefore bf. Inserting a parameter
// means inserting its row at the same place. A missing row would still compile: the array would
// end in a row of zeros, which would force the last parameter to 0. The last eight rows, kavl to
// as, have no default, so when not given they start from the record's 0 and may be raised by their
// floor.
constexpr std::array<MexParamRule, kMexParamCount> kMexRules = {{
    {2.2e-17, 0, kInf},
    {0.1, 1e-12, kInf},
    {2.5, 0.01, kInf},
    {44, 0.01, kInf},
    {215, 1e-4, kInf},
    {2.7e-15, 0, kInf},
    {2, 0.1, kInf},
    {0, 0, 1},
    {0, 0, kInf},
    {22, 0, kInf},
    {7, 1e-10, kInf},
    {1e-15, 0, kInf},
    {0.2, -kInf, kInf},
    {0.63, 0, 1},
    {1.1e-6, 1e-9, kInf},
    {3, 0.01, kInf},
    {0.3, 0, kInf},
    {5, -kInf, kInf},
    {23, -kInf, kInf},
    {18, -kInf, kInf},
    {12, -kInf, kInf},
    {0, 0, kInf},
    {0, 0, kInf},
    {150, 0.001, kInf},
    {1250, 0.001, kInf},
    {0.004, 1e-12, kInf},
    {0.3, 0.02, kInf},
    {7.3e-14, 0, kInf},
    {0.95, 0.05, kInf},
    {0.4, 0.01, 0.99},
    {0.4, 0, 1},
    {0, 0, kInf},
    {7.8e-14, 0, kInf},
    {0.68, 0.05, kInf},
    {0.5, 0.01, 0.99},
    {0.35, 0, 0.99},
    {0.5, 0, 1},
    {0.032, 0, 1},
    {0, 0, kInf},
    {1, 0.1, kInf},
    {2e-12, 0, kInf},
    {4.2e-12, 0, kInf},
    {4.1e-11, 0, kInf},
    {5.2e-10, 0, kInf},
    {0, -kInf, kInf},
    {0, 0, kInf},
    {0.3, -kInf, kInf},
    {0, -kInf, kInf},
    {1, -kInf, kInf},
    {0, -kInf, kInf},
    {2.5, -kInf, kInf},
    {0.62, -kInf, kInf},
    {2, -kInf, kInf},
    {2, -kInf, kInf},
    {0.05, -kInf, kInf},
    {0.045, -kInf, kInf},
    {1.17, 0.1, kInf},
    {1.18, 0.1, kInf},
    {1.15, 0.1, kInf},
    {1.15, 0.1, kInf},
    {4.73e-4, -kInf, kInf},
    {636, -kInf, kInf},
    {0.05, -kInf, kInf},
    {2, 0.01, kInf},
    {2e-11, 0, kInf},
    {2e-11, 0, kInf},
    {kNone, 0, 1},
    {kNone, 0, kInf},
    {kNone, 1e-12, kInf},
    {kNone, 0, kInf},
    {kNone, 0.05, kInf},
    {kNone, 0.01, 0.99},
    {kNone, 0.1, kInf},
    {kNone, -kInf, kInf},
}};

// tref arrives in Celsius and is kept in kelvin, not below 0 (a NaN stays NaN).
template <class T>
std::uint32_t SetReferenceTemperature(RegistryCommonState&, MEX504model<T>& model, ParamVariant<T>& value) {
    using R = typename T::Real;
    // An input of 27 becomes 300.15 K, the same value set-up uses as its default. An input of -300
    // would become -26.85 K and is stored as 0.
    const R kelvin = AsReal(value) + R(273.15);
    model.tref = kelvin < R(0) ? R(0) : kelvin;
    // Without this bit MEX504completeModel would take tref as not given and overwrite it with
    // 300.15.
    model.SetGiven(kMexTrefBit);
    return 0;
}

// A switch: on for a value above 0, off otherwise.
template <class T, std::int32_t MEX504model<T>::*Field, unsigned Bit>
std::uint32_t SetSwitch(RegistryCommonState&, MEX504model<T>& model, ParamVariant<T>& value) {
    // Negative numbers switch off just as 0 does, so the stored field is 0 or 1 whatever was
    // entered.
    model.*Field = AsInteger(value) > 0 ? 1 : 0;
    // The bit is set for an off value too. An explicit exmod=0 or exphi=0 would otherwise be
    // turned back to 1 by set-up.
    model.SetGiven(Bit);
    return 0;
}

// The order of the entries is the order of the values in the list: ic=0.7,3 stores 0.7 in icVBE
// and 3 in icVCE. Each entry has its own given bit, the same one the separate icvbe and icvce rows
// use, so the ic row itself needs none.
template <class T, class I = MEX504instance<T>>
constexpr ParamList<T, I, &I::flags> kMexInitialConditions = {
    2, {{{&I::icVBE, kMexIcVbeGiven}, {&I::icVCE, kMexIcVceGiven}}}};

// Each row ties a name to its id, its value kind, the member that receives it and the given bit in
// flags. The temp row alone is marked as entered in Celsius. The ic row points to a list instead
// of a member.
template <class T, class I = MEX504instance<T>>
constexpr ParamRow<T, I, &I::flags> kMexInstanceRows[] = {
    {L"off", kMexParamOff, kParamFlag, ParamAction::Flag, kMexOff, L"Device initially off"},
    {L"icvbe", kMexParamIcvbe, kParamReal, &I::icVBE, kMexIcVbeGiven, L"Initial base-emitter voltage"},
    {L"icvce", kMexParamIcvce, kParamReal, &I::icVCE, kMexIcVceGiven, L"Initial collector-emitter voltage"},
    {L"area", kMexParamArea, kParamReal, &I::area, kMexAreaGiven, L"Area factor"},
    {L"ic", kMexParamIc, kParamRealList, &kMexInitialConditions<T>, kNoGivenBit, L"Initial vbe, vce"},
    {L"m", kMexParamM, kParamReal, &I::m, kMexMGiven, L"Multiplier (parallel devices)"},
    {L"temp", kMexParamTemp, kParamReal, &I::temp, kMexTempGiven, L"Instance temperature",
     ParamStore::Celsius},
};

// The real parameters kept by position, in table order, their given bits from
// kMexFirstRealBit on.
constexpr PositionalParam kMexRealParams[] = {
    {L"is", kMexIs, L"Collector-emitter saturation current"},
    {L"ik", kMexIk, L"Collector-emitter high-injection knee current"},
    {L"ver", kMexVer, L"Reverse Early voltage"},
    {L"vef", kMexVef, L"Forward Early voltage"},
    {L"bf", kMexBf, L"Ideal forward current gain"},
    {L"ibf", kMexIbf, L"Saturation current of the non-ideal forward base current"},
    {L"mlf", kMexMlf, L"Non-ideality factor of the non-ideal forward base current"},
    {L"xibi", kMexXibi, L"Part of the ideal base current that belongs to the sidewall"},
    {L"izeb", kMexIzeb, L"Pre-factor of the emitter-base Zener tunnelling current"},
    {L"nzeb", kMexNzeb, L"Coefficient of the emitter-base Zener tunnelling current"},
    {L"bri", kMexBri, L"Ideal reverse current gain"},
    {L"ibr", kMexIbr, L"Saturation current of the non-ideal reverse base current"},
    {L"vlr", kMexVlr, L"Cross-over voltage of the non-ideal reverse base current"},
    {L"xext", kMexXext, L"Part of the currents and charges that belong to the extrinsic region"},
    {L"wavl", kMexWavl, L"Epilayer thickness of the weak-avalanche model"},
    {L"vavl", kMexVavl, L"Voltage of the curvature of the avalanche current"},
    {L"sfh", kMexSfh, L"Current spreading factor of the avalanche model"},
    {L"re", kMexRe, L"Emitter resistance"},
    {L"rbc", kMexRbc, L"Constant part of the base resistance"},
    {L"rbv", kMexRbv, L"Zero-bias variable part of the base resistance"},
    {L"rcc", kMexRcc, L"Constant part of the collector resistance"},
    {L"rcblx", kMexRcblx, L"Resistance of the unmodulated buried layer under the extrinsic region"},
    {L"rcbli", kMexRcbli, L"Resistance of the unmodulated buried layer under the intrinsic region"},
    {L"rcv", kMexRcv, L"Resistance of the unmodulated epilayer"},
    {L"scrcv", kMexScrcv, L"Space-charge resistance of the epilayer"},
    {L"ihc", kMexIhc, L"Critical current for velocity saturation in the epilayer"},
    {L"axi", kMexAxi, L"Smoothness of the onset of quasi-saturation"},
    {L"cje", kMexCje, L"Zero-bias emitter-base depletion capacitance"},
    {L"vde", kMexVde, L"Emitter-base diffusion voltage"},
    {L"pe", kMexPe, L"Emitter-base grading coefficient"},
    {L"xcje", kMexXcje, L"Sidewall fraction of the emitter-base depletion capacitance"},
    {L"cbeo", kMexCbeo, L"Emitter-base overlap capacitance"},
    {L"cjc", kMexCjc, L"Zero-bias collector-base depletion capacitance"},
    {L"vdc", kMexVdc, L"Collector-base diffusion voltage"},
    {L"pc", kMexPc, L"Collector-base grading coefficient"},
    {L"xp", kMexXp, L"Constant part of cjc"},
    {L"mc", kMexMc, L"Current modulation coefficient of the collector-base depletion capacitance"},
    {L"xcjc", kMexXcjc, L"Fraction of the collector-base depletion capacitance under the emitter"},
    {L"cbco", kMexCbco, L"Collector-base overlap capacitance"},
    {L"mtau", kMexMtau, L"Non-ideality factor of the emitter stored charge"},
    {L"taue", kMexTaue, L"Minimum transit time of the stored emitter charge"},
    {L"taub", kMexTaub, L"Transit time of the stored base charge"},
    {L"tepi", kMexTepi, L"Transit time of the stored epilayer charge"},
    {L"taur", kMexTaur, L"Transit time of the reverse extrinsic stored base charge"},
    {L"deg", kMexDeg, L"Bandgap difference over the base"},
    {L"xrec", kMexXrec, L"Pre-factor of the recombination part of the ideal base current"},
    {L"aqbo", kMexAqbo, L"Temperature coefficient of the zero-bias base charge"},
    {L"ae", kMexAe, L"Temperature coefficient of the emitter resistivity"},
    {L"ab", kMexAb, L"Temperature coefficient of the base resistivity"},
    {L"dais", kMexDais,
     L"Fine tuning of the temperature dependence of the collector-emitter saturation current"},
    {L"aepi", kMexAepi, L"Temperature coefficient of the epilayer resistivity"},
    {L"aex", kMexAex, L"Temperature coefficient of the extrinsic base resistivity"},
    {L"ac", kMexAc, L"Temperature coefficient of the buried layer resistivity"},
    {L"acbl", kMexAcbl, L"Temperature coefficient of the buried layer resistivity (rcblx, rcbli)"},
    {L"dvgbf", kMexDvgbf, L"Bandgap voltage difference of the forward current gain"},
    {L"dvgbr", kMexDvgbr, L"Bandgap voltage difference of the reverse current gain"},
    {L"vgb", kMexVgb, L"Bandgap voltage of the base"},
    {L"vgc", kMexVgc, L"Bandgap voltage of the collector"},
    {L"vgj", kMexVgj, L"Bandgap voltage of the recombination in the emitter-base junction"},
    {L"vgzeb", kMexVgzeb, L"Bandgap voltage of the emitter-base Zener effect"},
    {L"avgeb", kMexAvgeb, L"Temperature coefficient of the Zener effect's bandgap voltage"},
    {L"tvgeb", kMexTvgeb, L"Temperature of the Zener effect's bandgap voltage coefficient"},
    {L"dvgte", kMexDvgte, L"Bandgap voltage difference of the emitter stored charge"},
    {L"af", kMexAf, L"Flicker noise exponent"},
    {L"kf", kMexKf, L"Flicker noise coefficient of the ideal base current"},
    {L"kfn", kMexKfn, L"Flicker noise coefficient of the non-ideal base current"},
    {L"kavl", kMexKavl, L"White noise of the avalanche current (switch)"},
    {L"iss", kMexIss, L"Base-substrate saturation current"},
    {L"iks", kMexIks, L"Base-substrate high-injection knee current"},
    {L"cjs", kMexCjs, L"Zero-bias collector-substrate depletion capacitance"},
    {L"vds", kMexVds, L"Collector-substrate diffusion voltage"},
    {L"ps", kMexPs, L"Collector-substrate grading coefficient"},
    {L"vgs", kMexVgs, L"Bandgap voltage of the substrate"},
    {L"as", kMexAs, L"Temperature coefficient of the substrate (ac or aepi)"},
};

// tref and tnom are aliases; npn and pnp choose the type whatever value they carry.
template <class T, class M = MEX504model<T>>
constexpr ParamRow<T, M> kMexModelHeadRows[] = {
    {L"npn", kMexModelParamNpn, kParamFlag, Constant(&M::type, 1), kNoGivenBit, L"NPN transistor"},
    {L"pnp", kMexModelParamPnp, kParamFlag, Constant(&M::type, -1), kNoGivenBit, L"PNP transistor"},
    {L"tref", kMexModelParamTref, kParamReal, &SetReferenceTemperature<T>, kNoGivenBit,
     L"Reference temperature"},
    {L"tnom", kMexModelParamTref, kParamReal, &SetReferenceTemperature<T>, kNoGivenBit,
     L"Reference temperature"},
    {L"dta", kMexModelParamDta, kParamReal, &M::dta, kMexDtaBit,
     L"Difference between the device and ambient temperatures"},
    {L"exmod", kMexModelParamExmod, kParamInteger, &SetSwitch<T, &M::exmod, kMexExmodBit>, kNoGivenBit,
     L"Extended modelling of the reverse current gain"},
    {L"exphi", kMexModelParamExphi, kParamInteger, &SetSwitch<T, &M::exphi, kMexExphiBit>, kNoGivenBit,
     L"Distributed high-frequency effects in transients"},
    {L"exavl", kMexModelParamExavl, kParamInteger, &SetSwitch<T, &M::exavl, kMexExavlBit>, kNoGivenBit,
     L"Extended modelling of the avalanche currents"},
};

// The hand-written head rows come first, followed by one generated row for each entry of
// kMexRealParams. Storage slot in p, id and given bit all advance together with the position in
// that table, from 0, kMexModelParamIs and kMexFirstRealBit. MEX504completeModel relies on the
// same numbering when it looks up a given bit, so the table, the rules and the position constants
// must be changed together.
template <class T, class M = MEX504model<T>>
constexpr auto kMexModelRows = JoinParamRows(
    kMexModelHeadRows<T>,
    PositionalParamRows<T, M, &M::p, kMexRealParams, kMexModelParamIs, kMexFirstRealBit>().rows);

} // namespace

// Both tables must be complete before this point, as the macro takes them by name.
TARVEX_DEVICE_PARAMS_BY_ROWS(MEX504, kMexInstanceRows, kMexModelRows)

template <class T> void MEX504completeModel(MEX504model<T>& model) {
    using R = typename T::Real;
    // This is 27 degrees Celsius, already in kelvin because the conversion happens only in the
    // setter.
    if (!model.Given(kMexTrefBit)) model.tref = R(300.15);
    // exmod and exphi are on unless switched off. exavl and dta get no default here, so when not
    // given they keep what the record already holds.
    if (!model.Given(kMexExmodBit)) model.exmod = 1;
    if (!model.Given(kMexExphiBit)) model.exphi = 1;
    // The default must be filled in before the range is applied, so that one pass covers both
    // cases: bf given as 0 becomes 1e-4, and ps not given starts at 0 and becomes 0.01. The given
    // bits are only read, so a parameter raised to its floor still counts as not given, and
    // running the function again yields the same values.
    for (std::size_t k = 0; k < kMexParamCount; ++k) {
        const MexParamRule& rule = kMexRules[k];
        R& v = model.p[k];
        // The self-comparison is false only for NaN, so a parameter whose rule has no default
        // keeps its stored value and goes straight to the range check.
        if (!model.Given(kMexFirstRealBit + static_cast<unsigned>(k)) && rule.fallback == rule.fallback)
            v = R(rule.fallback);
        // Comparisons with a NaN fail: it passes unchanged.
        if (v < R(rule.low)) v = R(rule.low);
        // The upper bound matters for fractions and grading coefficients: pe given as 1.5 becomes
        // 0.99, and xext given as 2 becomes 1. Where high is infinite the test never succeeds.
        if (v > R(rule.high)) v = R(rule.high);
    }
}

// The template body lives in this source file, so other source files can link only to the versions
// instantiated here.
#define TARVEX_MEX504_PARAMS(T) template void MEX504completeModel<T>(MEX504model<T>&);
// Each supported number type needs its own line. A new one without a line here would compile where
// it is called through a declaration and then fail at link time.
TARVEX_MEX504_PARAMS(solver_traits::Binary64T)
TARVEX_MEX504_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MEX504_PARAMS

} // namespace tarvex
