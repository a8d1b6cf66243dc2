// Parameter tables and setters of the Mextram 504 transistor, and the defaults and
// ranges that set-up gives the model parameters. The setters only store values and
// given bits; set-up fills in the defaults of the parameters not given and then forces
// every value into its range, given or not, silently.
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace tarvex {

namespace {

// Instance parameter ids.
enum Mex504InstanceParamId : std::uint32_t {
    kMexParamArea = 1,
    kMexParamOff = 2,
    kMexParamIcvbe = 3,
    kMexParamIcvce = 4,
    kMexParamIc = 5,
    kMexParamTemp = 6,
    kMexParamM = 7,
};

// Model parameter ids (rows sharing an id are aliases).
enum Mex504ModelParamId : std::uint32_t {
    kMexModelParamNpn = 100,
    kMexModelParamPnp = 101,
    kMexModelParamTref = 102,
    kMexModelParamDta = 103,
    kMexModelParamExmod = 104,
    kMexModelParamExphi = 105,
    kMexModelParamExavl = 106,
    kMexModelParamIs = 107,
    kMexModelParamIk = 108,
    kMexModelParamVer = 109,
    kMexModelParamVef = 110,
    kMexModelParamBf = 111,
    kMexModelParamIbf = 112,
    kMexModelParamMlf = 113,
    kMexModelParamXibi = 114,
    kMexModelParamIzeb = 115,
    kMexModelParamNzeb = 116,
    kMexModelParamBri = 117,
    kMexModelParamIbr = 118,
    kMexModelParamVlr = 119,
    kMexModelParamXext = 120,
    kMexModelParamWavl = 121,
    kMexModelParamVavl = 122,
    kMexModelParamSfh = 123,
    kMexModelParamRe = 124,
    kMexModelParamRbc = 125,
    kMexModelParamRbv = 126,
    kMexModelParamRcc = 127,
    kMexModelParamRcblx = 128,
    kMexModelParamRcbli = 129,
    kMexModelParamRcv = 130,
    kMexModelParamScrcv = 131,
    kMexModelParamIhc = 132,
    kMexModelParamAxi = 133,
    kMexModelParamCje = 134,
    kMexModelParamVde = 135,
    kMexModelParamPe = 136,
    kMexModelParamXcje = 137,
    kMexModelParamCbeo = 138,
    kMexModelParamCjc = 139,
    kMexModelParamVdc = 140,
    kMexModelParamPc = 141,
    kMexModelParamXp = 142,
    kMexModelParamMc = 143,
    kMexModelParamXcjc = 144,
    kMexModelParamCbco = 145,
    kMexModelParamMtau = 146,
    kMexModelParamTaue = 147,
    kMexModelParamTaub = 148,
    kMexModelParamTepi = 149,
    kMexModelParamTaur = 150,
    kMexModelParamDeg = 151,
    kMexModelParamXrec = 152,
    kMexModelParamAqbo = 153,
    kMexModelParamAe = 154,
    kMexModelParamAb = 155,
    kMexModelParamDais = 156,
    kMexModelParamAepi = 157,
    kMexModelParamAex = 158,
    kMexModelParamAc = 159,
    kMexModelParamAcbl = 160,
    kMexModelParamDvgbf = 161,
    kMexModelParamDvgbr = 162,
    kMexModelParamVgb = 163,
    kMexModelParamVgc = 164,
    kMexModelParamVgj = 165,
    kMexModelParamVgzeb = 166,
    kMexModelParamAvgeb = 167,
    kMexModelParamTvgeb = 168,
    kMexModelParamDvgte = 169,
    kMexModelParamAf = 170,
    kMexModelParamKf = 171,
    kMexModelParamKfn = 172,
    kMexModelParamKavl = 173,
    kMexModelParamIss = 174,
    kMexModelParamIks = 175,
    kMexModelParamCjs = 176,
    kMexModelParamVds = 177,
    kMexModelParamPs = 178,
    kMexModelParamVgs = 179,
    kMexModelParamAs = 180,
};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Per parameter: the default set-up gives it when not given (NaN: none, the record's 0
// stays), and the range it is forced into afterwards.
struct MexParamRule {
    double fallback, low, high;
};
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
    const R kelvin = AsReal(value) + R(273.15);
    model.tref = kelvin < R(0) ? R(0) : kelvin;
    model.SetGiven(kMexTrefBit);
    return 0;
}

// A switch: on for a value above 0, off otherwise.
template <class T, std::int32_t MEX504model<T>::*Field, unsigned Bit>
std::uint32_t SetSwitch(RegistryCommonState&, MEX504model<T>& model, ParamVariant<T>& value) {
    model.*Field = AsInteger(value) > 0 ? 1 : 0;
    model.SetGiven(Bit);
    return 0;
}

template <class T, class I = MEX504instance<T>>
constexpr ParamList<T, I, &I::flags> kMexInitialConditions = {
    2, {{{&I::icVBE, kMexIcVbeGiven}, {&I::icVCE, kMexIcVceGiven}}}};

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

// Rows that share an id are aliases (tref, tnom); npn and pnp choose the type
// whatever value they carry; the real parameters are kept by position.
template <class T, class M = MEX504model<T>>
constexpr ParamRow<T, M> kMexModelRows[] = {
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
    {L"is", kMexModelParamIs, kParamReal, At<&M::p>(kMexIs), kMexFirstRealBit + kMexIs,
     L"Collector-emitter saturation current"},
    {L"ik", kMexModelParamIk, kParamReal, At<&M::p>(kMexIk), kMexFirstRealBit + kMexIk,
     L"Collector-emitter high-injection knee current"},
    {L"ver", kMexModelParamVer, kParamReal, At<&M::p>(kMexVer), kMexFirstRealBit + kMexVer,
     L"Reverse Early voltage"},
    {L"vef", kMexModelParamVef, kParamReal, At<&M::p>(kMexVef), kMexFirstRealBit + kMexVef,
     L"Forward Early voltage"},
    {L"bf", kMexModelParamBf, kParamReal, At<&M::p>(kMexBf), kMexFirstRealBit + kMexBf,
     L"Ideal forward current gain"},
    {L"ibf", kMexModelParamIbf, kParamReal, At<&M::p>(kMexIbf), kMexFirstRealBit + kMexIbf,
     L"Saturation current of the non-ideal forward base current"},
    {L"mlf", kMexModelParamMlf, kParamReal, At<&M::p>(kMexMlf), kMexFirstRealBit + kMexMlf,
     L"Non-ideality factor of the non-ideal forward base current"},
    {L"xibi", kMexModelParamXibi, kParamReal, At<&M::p>(kMexXibi), kMexFirstRealBit + kMexXibi,
     L"Part of the ideal base current that belongs to the sidewall"},
    {L"izeb", kMexModelParamIzeb, kParamReal, At<&M::p>(kMexIzeb), kMexFirstRealBit + kMexIzeb,
     L"Pre-factor of the emitter-base Zener tunnelling current"},
    {L"nzeb", kMexModelParamNzeb, kParamReal, At<&M::p>(kMexNzeb), kMexFirstRealBit + kMexNzeb,
     L"Coefficient of the emitter-base Zener tunnelling current"},
    {L"bri", kMexModelParamBri, kParamReal, At<&M::p>(kMexBri), kMexFirstRealBit + kMexBri,
     L"Ideal reverse current gain"},
    {L"ibr", kMexModelParamIbr, kParamReal, At<&M::p>(kMexIbr), kMexFirstRealBit + kMexIbr,
     L"Saturation current of the non-ideal reverse base current"},
    {L"vlr", kMexModelParamVlr, kParamReal, At<&M::p>(kMexVlr), kMexFirstRealBit + kMexVlr,
     L"Cross-over voltage of the non-ideal reverse base current"},
    {L"xext", kMexModelParamXext, kParamReal, At<&M::p>(kMexXext), kMexFirstRealBit + kMexXext,
     L"Part of the currents and charges that belong to the extrinsic region"},
    {L"wavl", kMexModelParamWavl, kParamReal, At<&M::p>(kMexWavl), kMexFirstRealBit + kMexWavl,
     L"Epilayer thickness of the weak-avalanche model"},
    {L"vavl", kMexModelParamVavl, kParamReal, At<&M::p>(kMexVavl), kMexFirstRealBit + kMexVavl,
     L"Voltage of the curvature of the avalanche current"},
    {L"sfh", kMexModelParamSfh, kParamReal, At<&M::p>(kMexSfh), kMexFirstRealBit + kMexSfh,
     L"Current spreading factor of the avalanche model"},
    {L"re", kMexModelParamRe, kParamReal, At<&M::p>(kMexRe), kMexFirstRealBit + kMexRe,
     L"Emitter resistance"},
    {L"rbc", kMexModelParamRbc, kParamReal, At<&M::p>(kMexRbc), kMexFirstRealBit + kMexRbc,
     L"Constant part of the base resistance"},
    {L"rbv", kMexModelParamRbv, kParamReal, At<&M::p>(kMexRbv), kMexFirstRealBit + kMexRbv,
     L"Zero-bias variable part of the base resistance"},
    {L"rcc", kMexModelParamRcc, kParamReal, At<&M::p>(kMexRcc), kMexFirstRealBit + kMexRcc,
     L"Constant part of the collector resistance"},
    {L"rcblx", kMexModelParamRcblx, kParamReal, At<&M::p>(kMexRcblx), kMexFirstRealBit + kMexRcblx,
     L"Resistance of the unmodulated buried layer under the extrinsic region"},
    {L"rcbli", kMexModelParamRcbli, kParamReal, At<&M::p>(kMexRcbli), kMexFirstRealBit + kMexRcbli,
     L"Resistance of the unmodulated buried layer under the intrinsic region"},
    {L"rcv", kMexModelParamRcv, kParamReal, At<&M::p>(kMexRcv), kMexFirstRealBit + kMexRcv,
     L"Resistance of the unmodulated epilayer"},
    {L"scrcv", kMexModelParamScrcv, kParamReal, At<&M::p>(kMexScrcv), kMexFirstRealBit + kMexScrcv,
     L"Space-charge resistance of the epilayer"},
    {L"ihc", kMexModelParamIhc, kParamReal, At<&M::p>(kMexIhc), kMexFirstRealBit + kMexIhc,
     L"Critical current for velocity saturation in the epilayer"},
    {L"axi", kMexModelParamAxi, kParamReal, At<&M::p>(kMexAxi), kMexFirstRealBit + kMexAxi,
     L"Smoothness of the onset of quasi-saturation"},
    {L"cje", kMexModelParamCje, kParamReal, At<&M::p>(kMexCje), kMexFirstRealBit + kMexCje,
     L"Zero-bias emitter-base depletion capacitance"},
    {L"vde", kMexModelParamVde, kParamReal, At<&M::p>(kMexVde), kMexFirstRealBit + kMexVde,
     L"Emitter-base diffusion voltage"},
    {L"pe", kMexModelParamPe, kParamReal, At<&M::p>(kMexPe), kMexFirstRealBit + kMexPe,
     L"Emitter-base grading coefficient"},
    {L"xcje", kMexModelParamXcje, kParamReal, At<&M::p>(kMexXcje), kMexFirstRealBit + kMexXcje,
     L"Sidewall fraction of the emitter-base depletion capacitance"},
    {L"cbeo", kMexModelParamCbeo, kParamReal, At<&M::p>(kMexCbeo), kMexFirstRealBit + kMexCbeo,
     L"Emitter-base overlap capacitance"},
    {L"cjc", kMexModelParamCjc, kParamReal, At<&M::p>(kMexCjc), kMexFirstRealBit + kMexCjc,
     L"Zero-bias collector-base depletion capacitance"},
    {L"vdc", kMexModelParamVdc, kParamReal, At<&M::p>(kMexVdc), kMexFirstRealBit + kMexVdc,
     L"Collector-base diffusion voltage"},
    {L"pc", kMexModelParamPc, kParamReal, At<&M::p>(kMexPc), kMexFirstRealBit + kMexPc,
     L"Collector-base grading coefficient"},
    {L"xp", kMexModelParamXp, kParamReal, At<&M::p>(kMexXp), kMexFirstRealBit + kMexXp,
     L"Constant part of cjc"},
    {L"mc", kMexModelParamMc, kParamReal, At<&M::p>(kMexMc), kMexFirstRealBit + kMexMc,
     L"Current modulation coefficient of the collector-base depletion capacitance"},
    {L"xcjc", kMexModelParamXcjc, kParamReal, At<&M::p>(kMexXcjc), kMexFirstRealBit + kMexXcjc,
     L"Fraction of the collector-base depletion capacitance under the emitter"},
    {L"cbco", kMexModelParamCbco, kParamReal, At<&M::p>(kMexCbco), kMexFirstRealBit + kMexCbco,
     L"Collector-base overlap capacitance"},
    {L"mtau", kMexModelParamMtau, kParamReal, At<&M::p>(kMexMtau), kMexFirstRealBit + kMexMtau,
     L"Non-ideality factor of the emitter stored charge"},
    {L"taue", kMexModelParamTaue, kParamReal, At<&M::p>(kMexTaue), kMexFirstRealBit + kMexTaue,
     L"Minimum transit time of the stored emitter charge"},
    {L"taub", kMexModelParamTaub, kParamReal, At<&M::p>(kMexTaub), kMexFirstRealBit + kMexTaub,
     L"Transit time of the stored base charge"},
    {L"tepi", kMexModelParamTepi, kParamReal, At<&M::p>(kMexTepi), kMexFirstRealBit + kMexTepi,
     L"Transit time of the stored epilayer charge"},
    {L"taur", kMexModelParamTaur, kParamReal, At<&M::p>(kMexTaur), kMexFirstRealBit + kMexTaur,
     L"Transit time of the reverse extrinsic stored base charge"},
    {L"deg", kMexModelParamDeg, kParamReal, At<&M::p>(kMexDeg), kMexFirstRealBit + kMexDeg,
     L"Bandgap difference over the base"},
    {L"xrec", kMexModelParamXrec, kParamReal, At<&M::p>(kMexXrec), kMexFirstRealBit + kMexXrec,
     L"Pre-factor of the recombination part of the ideal base current"},
    {L"aqbo", kMexModelParamAqbo, kParamReal, At<&M::p>(kMexAqbo), kMexFirstRealBit + kMexAqbo,
     L"Temperature coefficient of the zero-bias base charge"},
    {L"ae", kMexModelParamAe, kParamReal, At<&M::p>(kMexAe), kMexFirstRealBit + kMexAe,
     L"Temperature coefficient of the emitter resistivity"},
    {L"ab", kMexModelParamAb, kParamReal, At<&M::p>(kMexAb), kMexFirstRealBit + kMexAb,
     L"Temperature coefficient of the base resistivity"},
    {L"dais", kMexModelParamDais, kParamReal, At<&M::p>(kMexDais), kMexFirstRealBit + kMexDais,
     L"Fine tuning of the temperature dependence of the collector-emitter saturation current"},
    {L"aepi", kMexModelParamAepi, kParamReal, At<&M::p>(kMexAepi), kMexFirstRealBit + kMexAepi,
     L"Temperature coefficient of the epilayer resistivity"},
    {L"aex", kMexModelParamAex, kParamReal, At<&M::p>(kMexAex), kMexFirstRealBit + kMexAex,
     L"Temperature coefficient of the extrinsic base resistivity"},
    {L"ac", kMexModelParamAc, kParamReal, At<&M::p>(kMexAc), kMexFirstRealBit + kMexAc,
     L"Temperature coefficient of the buried layer resistivity"},
    {L"acbl", kMexModelParamAcbl, kParamReal, At<&M::p>(kMexAcbl), kMexFirstRealBit + kMexAcbl,
     L"Temperature coefficient of the buried layer resistivity (rcblx, rcbli)"},
    {L"dvgbf", kMexModelParamDvgbf, kParamReal, At<&M::p>(kMexDvgbf), kMexFirstRealBit + kMexDvgbf,
     L"Bandgap voltage difference of the forward current gain"},
    {L"dvgbr", kMexModelParamDvgbr, kParamReal, At<&M::p>(kMexDvgbr), kMexFirstRealBit + kMexDvgbr,
     L"Bandgap voltage difference of the reverse current gain"},
    {L"vgb", kMexModelParamVgb, kParamReal, At<&M::p>(kMexVgb), kMexFirstRealBit + kMexVgb,
     L"Bandgap voltage of the base"},
    {L"vgc", kMexModelParamVgc, kParamReal, At<&M::p>(kMexVgc), kMexFirstRealBit + kMexVgc,
     L"Bandgap voltage of the collector"},
    {L"vgj", kMexModelParamVgj, kParamReal, At<&M::p>(kMexVgj), kMexFirstRealBit + kMexVgj,
     L"Bandgap voltage of the recombination in the emitter-base junction"},
    {L"vgzeb", kMexModelParamVgzeb, kParamReal, At<&M::p>(kMexVgzeb), kMexFirstRealBit + kMexVgzeb,
     L"Bandgap voltage of the emitter-base Zener effect"},
    {L"avgeb", kMexModelParamAvgeb, kParamReal, At<&M::p>(kMexAvgeb), kMexFirstRealBit + kMexAvgeb,
     L"Temperature coefficient of the Zener effect's bandgap voltage"},
    {L"tvgeb", kMexModelParamTvgeb, kParamReal, At<&M::p>(kMexTvgeb), kMexFirstRealBit + kMexTvgeb,
     L"Temperature of the Zener effect's bandgap voltage coefficient"},
    {L"dvgte", kMexModelParamDvgte, kParamReal, At<&M::p>(kMexDvgte), kMexFirstRealBit + kMexDvgte,
     L"Bandgap voltage difference of the emitter stored charge"},
    {L"af", kMexModelParamAf, kParamReal, At<&M::p>(kMexAf), kMexFirstRealBit + kMexAf,
     L"Flicker noise exponent"},
    {L"kf", kMexModelParamKf, kParamReal, At<&M::p>(kMexKf), kMexFirstRealBit + kMexKf,
     L"Flicker noise coefficient of the ideal base current"},
    {L"kfn", kMexModelParamKfn, kParamReal, At<&M::p>(kMexKfn), kMexFirstRealBit + kMexKfn,
     L"Flicker noise coefficient of the non-ideal base current"},
    {L"kavl", kMexModelParamKavl, kParamReal, At<&M::p>(kMexKavl), kMexFirstRealBit + kMexKavl,
     L"White noise of the avalanche current (switch)"},
    {L"iss", kMexModelParamIss, kParamReal, At<&M::p>(kMexIss), kMexFirstRealBit + kMexIss,
     L"Base-substrate saturation current"},
    {L"iks", kMexModelParamIks, kParamReal, At<&M::p>(kMexIks), kMexFirstRealBit + kMexIks,
     L"Base-substrate high-injection knee current"},
    {L"cjs", kMexModelParamCjs, kParamReal, At<&M::p>(kMexCjs), kMexFirstRealBit + kMexCjs,
     L"Zero-bias collector-substrate depletion capacitance"},
    {L"vds", kMexModelParamVds, kParamReal, At<&M::p>(kMexVds), kMexFirstRealBit + kMexVds,
     L"Collector-substrate diffusion voltage"},
    {L"ps", kMexModelParamPs, kParamReal, At<&M::p>(kMexPs), kMexFirstRealBit + kMexPs,
     L"Collector-substrate grading coefficient"},
    {L"vgs", kMexModelParamVgs, kParamReal, At<&M::p>(kMexVgs), kMexFirstRealBit + kMexVgs,
     L"Bandgap voltage of the substrate"},
    {L"as", kMexModelParamAs, kParamReal, At<&M::p>(kMexAs), kMexFirstRealBit + kMexAs,
     L"Temperature coefficient of the substrate (ac or aepi)"},
};

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(MEX504, kMexInstanceRows, kMexModelRows)

template <class T> void MEX504completeModel(MEX504model<T>& model) {
    using R = typename T::Real;
    if (!model.Given(kMexTrefBit)) model.tref = R(300.15);
    if (!model.Given(kMexExmodBit)) model.exmod = 1;
    if (!model.Given(kMexExphiBit)) model.exphi = 1;
    for (std::size_t k = 0; k < kMexParamCount; ++k) {
        const MexParamRule& rule = kMexRules[k];
        R& v = model.p[k];
        if (!model.Given(kMexFirstRealBit + static_cast<unsigned>(k)) && rule.fallback == rule.fallback)
            v = R(rule.fallback);
        // Comparisons with a NaN fail: it passes unchanged.
        if (v < R(rule.low)) v = R(rule.low);
        if (v > R(rule.high)) v = R(rule.high);
    }
}

#define TARVEX_MEX504_PARAMS(T) template void MEX504completeModel<T>(MEX504model<T>&);
TARVEX_MEX504_PARAMS(solver_traits::Binary64T)
TARVEX_MEX504_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MEX504_PARAMS

} // namespace tarvex
