// Parameter tables and setters of the VBIC bipolar transistor, and the defaults
// set-up gives the parameters that were not given. The setters only store values
// and given bits; the seven resistances are never stored below 1 mOhm, so no
// internal node ever collapses onto its terminal. An instance temperature arrives
// in degrees Celsius and is kept in kelvin; the model's tnom stays in Celsius.
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/positional_param_rows.h"

#include <array>
#include <cstdint>

namespace tarvex {

namespace {

// Each id ties a row of kVbicInstanceRows to its parameter and must be unique among them. The
// numbers need not be contiguous: no row uses 7.
enum VbicInstanceParamId : std::uint32_t {
    kVbicParamArea = 1,
    // An instance marked off starts the junction pass with every branch voltage at zero and is
    // held there during MODEINITFIX. In later iterations the load treats it like any other
    // instance.
    kVbicParamOff = 2,
    // Shorthand for the two ids that follow: the list writes the same fields and sets the same
    // given bits. The load reads these voltages only in passes with MODEUIC set.
    kVbicParamIc = 3,
    kVbicParamIcVbe = 4,
    kVbicParamIcVce = 5,
    kVbicParamTemp = 6,
    kVbicParamM = 8,
};
// In ohms. A given resistance of 0 or 0.0005 is stored as 0.001, while 0.002 stays as it is. The
// floor keeps the conductance 1/r finite, at most 1000 S before scaling by area * m. The defaults
// of 0.1 ohm for these resistances lie above it, so they need no clamping of their own.
constexpr double kVbicLeastResistance = 0.001;

// In parameter order; tnom's 27 is replaced by the circuit's nominal temperature later.
constexpr std::array<double, kVbicParamCount> kVbicDefaults = {
    27,    0.1,  0.1,  0,    0,    1,    0.1,  0.1,  0.1,  0.1, 0.1,  1e-16, 1,    1,     0.9, 0, 0,   0.75,
    0.33,  -0.5, 0,    0,    0,    0,    0.75, 0.33, -0.5, 0,   0.75, 0.33,  -0.5, 1e-18, 1,   1, 0,   2,
    1e-16, 1,    0,    2,    0,    0,    0,    1,    1,    0,   0,    0,     1,    0,     2,   0, 0,   0,
    0,     0,    0,    0,    0,    0,    0,    0,    0,    0,   1,    1,     0,    0,     0,   0, 0,   1.12,
    1.12,  1.12, 1.12, 1.12, 1.12, 1.12, 3,    3,    3,    0,   0,    0,     0,    0,     0.1, 0, 0,   0.5,
    0,     0,    0,    0,    1,    0,    0,    1.12, 0,    1,   1e-6, 0,     0,    0,     0,   0, 1.2, 0,
};

// The leading 2 is the number of targets and must match the list. Position decides the meaning: ic
// = 0.7, 5 puts 0.7 in icVBE and 5 in icVCE, from which the load forms vbc = -4.3 V for an NPN
// device. Each target has its own given bit, so the ic row itself carries kNoGivenBit.
template <class T, class I = VBICinstance<T>>
constexpr ParamList<T, I, &I::given> kVbicInitialConditions = {
    2, {{{&I::icVBE, kVbicIcVbeGiven}, {&I::icVCE, kVbicIcVceGiven}}}};

// A row joins a netlist name and id to the field it writes, the bit that records it as given and
// its description. off has no field, just its bit. temp goes through ParamStore::Celsius, so 27 is
// kept as 300.15; the load multiplies the field directly by k/q and would get a wrong thermal
// voltage from a Celsius value.
template <class T, class I = VBICinstance<T>>
constexpr ParamRow<T, I, &I::given> kVbicInstanceRows[] = {
    {L"area", kVbicParamArea, kParamReal, &I::area, kVbicAreaGiven, L"Area factor"},
    {L"off", kVbicParamOff, kParamFlag, ParamAction::Flag, kVbicOff, L"Device initially off"},
    {L"ic", kVbicParamIc, kParamRealList, &kVbicInitialConditions<T>, kNoGivenBit, L"Initial vbe, vce"},
    {L"icvbe", kVbicParamIcVbe, kParamReal, &I::icVBE, kVbicIcVbeGiven, L"Initial base-emitter voltage"},
    {L"icvce", kVbicParamIcVce, kParamReal, &I::icVCE, kVbicIcVceGiven, L"Initial collector-emitter voltage"},
    {L"temp", kVbicParamTemp, kParamReal, &I::temp, kVbicTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"m", kVbicParamM, kParamReal, &I::m, kVbicMGiven, L"Multiplier (parallel devices)"},
};

// Ids of the model rows not kept by position (those have kVbicFirstParamId + position).
enum VbicModelParamId : std::uint32_t {
    // These ids must stay outside the run of kVbicParamCount ids that begins at kVbicFirstParamId,
    // or a polarity flag and a positional parameter would share one id.
    kVbicModelParamNpn = 101,
    // Sets type to -1, which the load applies to the node voltages it reads and to the right-hand
    // side it stamps; the equations themselves see NPN polarity throughout. Because the constant
    // is stored only if the flag is set, npn = 0 does not select PNP but leaves the type alone.
    kVbicModelParamPnp = 102,
};

// The parameters kept by position, in table order; tnom and tref are aliases,
// the seven resistances never below 1 mOhm (a NaN is kept as it came).
constexpr PositionalParam kVbicRealParams[] = {
    {L"tnom", kVbicTnom, L"Nominal temperature (Celsius)"},
    {L"tref", kVbicTnom, L"Nominal temperature (Celsius)"},
    {L"rcx", kVbicRcx, L"Extrinsic collector resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"rci", kVbicRci, L"Intrinsic collector resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"vo", kVbicVo, L"Epi drift saturation voltage"},
    {L"gamm", kVbicGamm, L"Epi doping parameter"},
    {L"hrcf", kVbicHrcf, L"High-current rc factor"},
    {L"rbx", kVbicRbx, L"Extrinsic base resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"rbi", kVbicRbi, L"Intrinsic base resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"re", kVbicRe, L"Emitter resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"rs", kVbicRs, L"Substrate resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"rbp", kVbicRbp, L"Parasitic base resistance", ParamStore::AtLeast, kVbicLeastResistance},
    {L"is", kVbicIs, L"Transport saturation current"},
    {L"nf", kVbicNf, L"Forward emission coefficient"},
    {L"nr", kVbicNr, L"Reverse emission coefficient"},
    {L"fc", kVbicFc, L"Forward-bias depletion capacitance limit"},
    {L"cbeo", kVbicCbeo, L"Extrinsic base-emitter overlap capacitance"},
    {L"cje", kVbicCje, L"Base-emitter zero-bias capacitance"},
    {L"pe", kVbicPe, L"Base-emitter built-in potential"},
    {L"me", kVbicMe, L"Base-emitter grading coefficient"},
    {L"aje", kVbicAje, L"Base-emitter capacitance smoothing factor"},
    {L"cbco", kVbicCbco, L"Extrinsic base-collector overlap capacitance"},
    {L"cjc", kVbicCjc, L"Base-collector zero-bias capacitance"},
    {L"qco", kVbicQco, L"Epi charge parameter"},
    {L"cjep", kVbicCjep, L"Base-collector extrinsic zero-bias capacitance"},
    {L"pc", kVbicPc, L"Base-collector built-in potential"},
    {L"mc", kVbicMc, L"Base-collector grading coefficient"},
    {L"ajc", kVbicAjc, L"Base-collector capacitance smoothing factor"},
    {L"cjcp", kVbicCjcp, L"Substrate-collector zero-bias capacitance"},
    {L"ps", kVbicPs, L"Substrate-collector built-in potential"},
    {L"ms", kVbicMs, L"Substrate-collector grading coefficient"},
    {L"ajs", kVbicAjs, L"Substrate-collector capacitance smoothing factor"},
    {L"ibei", kVbicIbei, L"Ideal base-emitter saturation current"},
    {L"wbe", kVbicWbe, L"Portion of ibei from vbei (1-wbe from vbex)"},
    {L"nei", kVbicNei, L"Ideal base-emitter emission coefficient"},
    {L"iben", kVbicIben, L"Non-ideal base-emitter saturation current"},
    {L"nen", kVbicNen, L"Non-ideal base-emitter emission coefficient"},
    {L"ibci", kVbicIbci, L"Ideal base-collector saturation current"},
    {L"nci", kVbicNci, L"Ideal base-collector emission coefficient"},
    {L"ibcn", kVbicIbcn, L"Non-ideal base-collector saturation current"},
    {L"ncn", kVbicNcn, L"Non-ideal base-collector emission coefficient"},
    {L"avc1", kVbicAvc1, L"Base-collector weak avalanche parameter 1"},
    {L"avc2", kVbicAvc2, L"Base-collector weak avalanche parameter 2"},
    {L"isp", kVbicIsp, L"Parasitic transport saturation current"},
    {L"wsp", kVbicWsp, L"Portion of iccp from vbep (1-wsp from vbci)"},
    {L"nfp", kVbicNfp, L"Parasitic forward emission coefficient"},
    {L"ibeip", kVbicIbeip, L"Ideal parasitic base-emitter saturation current"},
    {L"ibenp", kVbicIbenp, L"Non-ideal parasitic base-emitter saturation current"},
    {L"ibcip", kVbicIbcip, L"Ideal parasitic base-collector saturation current"},
    {L"ncip", kVbicNcip, L"Ideal parasitic base-collector emission coefficient"},
    {L"ibcnp", kVbicIbcnp, L"Non-ideal parasitic base-collector saturation current"},
    {L"ncnp", kVbicNcnp, L"Non-ideal parasitic base-collector emission coefficient"},
    {L"vef", kVbicVef, L"Forward Early voltage"},
    {L"ver", kVbicVer, L"Reverse Early voltage"},
    {L"ikf", kVbicIkf, L"Forward knee current"},
    {L"ikr", kVbicIkr, L"Reverse knee current"},
    {L"ikp", kVbicIkp, L"Parasitic knee current"},
    {L"tf", kVbicTf, L"Forward transit time"},
    {L"qtf", kVbicQtf, L"Variation of tf with base-width modulation"},
    {L"xtf", kVbicXtf, L"Coefficient of the bias dependence of tf"},
    {L"vtf", kVbicVtf, L"Coefficient of the vbc dependence of tf"},
    {L"itf", kVbicItf, L"Coefficient of the ic dependence of tf"},
    {L"tr", kVbicTr, L"Ideal reverse transit time"},
    {L"td", kVbicTd, L"Forward excess-phase delay time"},
    {L"kfn", kVbicKfn, L"Base-emitter flicker noise constant"},
    {L"afn", kVbicAfn, L"Base-emitter flicker noise exponent for current"},
    {L"bfn", kVbicBfn, L"Base-emitter flicker noise exponent for frequency"},
    {L"xre", kVbicXre, L"Temperature exponent of re"},
    {L"xrbi", kVbicXrbi, L"Temperature exponent of rbi"},
    {L"xrci", kVbicXrci, L"Temperature exponent of rci"},
    {L"xrs", kVbicXrs, L"Temperature exponent of rs"},
    {L"xvo", kVbicXvo, L"Temperature exponent of vo"},
    {L"ea", kVbicEa, L"Activation energy of is"},
    {L"eaie", kVbicEaie, L"Activation energy of ibei"},
    {L"eaic", kVbicEaic, L"Activation energy of ibci and ibeip"},
    {L"eais", kVbicEais, L"Activation energy of ibcip"},
    {L"eane", kVbicEane, L"Activation energy of iben"},
    {L"eanc", kVbicEanc, L"Activation energy of ibcn and ibenp"},
    {L"eans", kVbicEans, L"Activation energy of ibcnp"},
    {L"xis", kVbicXis, L"Temperature exponent of is"},
    {L"xii", kVbicXii, L"Temperature exponent of ibei, ibci, ibeip and ibcip"},
    {L"xin", kVbicXin, L"Temperature exponent of iben, ibcn, ibenp and ibcnp"},
    {L"tnf", kVbicTnf, L"Temperature coefficient of nf"},
    {L"tavc", kVbicTavc, L"Temperature coefficient of avc2"},
    {L"rth", kVbicRth, L"Thermal resistance"},
    {L"cth", kVbicCth, L"Thermal capacitance"},
    {L"vrt", kVbicVrt, L"Punch-through voltage of the internal base-collector junction"},
    {L"art", kVbicArt, L"Smoothing parameter of the reach-through"},
    {L"ccso", kVbicCcso, L"Fixed collector-substrate capacitance"},
    {L"qbm", kVbicQbm, L"Base charge model selector"},
    {L"nkf", kVbicNkf, L"High-current beta roll-off parameter"},
    {L"xikf", kVbicXikf, L"Temperature exponent of ikf"},
    {L"xrcx", kVbicXrcx, L"Temperature exponent of rcx"},
    {L"xrbx", kVbicXrbx, L"Temperature exponent of rbx"},
    {L"xrbp", kVbicXrbp, L"Temperature exponent of rbp"},
    {L"isrr", kVbicIsrr, L"Reverse transport saturation current"},
    {L"xisr", kVbicXisr, L"Temperature exponent of isrr"},
    {L"dear", kVbicDear, L"Delta activation energy of isrr"},
    {L"eap", kVbicEap, L"Activation energy of isp"},
    {L"vbbe", kVbicVbbe, L"Base-emitter breakdown voltage"},
    {L"nbbe", kVbicNbbe, L"Base-emitter breakdown emission coefficient"},
    {L"ibbe", kVbicIbbe, L"Base-emitter breakdown current"},
    {L"tvbbe1", kVbicTvbbe1, L"First-order temperature coefficient of vbbe"},
    {L"tvbbe2", kVbicTvbbe2, L"Second-order temperature coefficient of vbbe"},
    {L"tnbbe", kVbicTnbbe, L"Temperature coefficient of nbbe"},
    {L"ebbe", kVbicEbbe, L"Exponent term of the base-emitter breakdown"},
    {L"dtemp", kVbicDtemp, L"Device temperature rise over the circuit temperature"},
    {L"vers", kVbicVers, L"Model version"},
    {L"vref", kVbicVref, L"Model reference version"},
};

// npn and pnp choose the type when set.
template <class T, class M = VBICmodel<T>>
constexpr ParamRow<T, M> kVbicModelHeadRows[] = {
    {L"npn", kVbicModelParamNpn, kParamFlag, ConstantIfSet(&M::type, 1), kNoGivenBit, L"NPN transistor"},
    {L"pnp", kVbicModelParamPnp, kParamFlag, ConstantIfSet(&M::type, -1), kNoGivenBit, L"PNP transistor"},
};

// The two polarity rows come first, then one row per entry of kVbicRealParams, whose id is
// kVbicFirstParamId plus its position. tnom and tref name the same position and so share one id
// and one value in p. A new parameter needs a VbicParam position, a default at that position and a
// row; a mismatch between the first two shifts the meaning of the defaults without an error.
template <class T, class M = VBICmodel<T>>
constexpr auto kVbicModelRows = JoinParamRows(
    kVbicModelHeadRows<T>, PositionalParamRows<T, M, &M::p, kVbicRealParams, kVbicFirstParamId>().rows);

} // namespace

// Both tables live in the unnamed namespace, so no other source file can name them; this expansion
// has to stand here, after their definitions.
TARVEX_DEVICE_PARAMS_BY_ROWS(VBIC, kVbicInstanceRows, kVbicModelRows)

double VBICdefault(VbicParam k) {
    // The index is not checked, so k must be below kVbicParamCount. Defaults are found by position
    // alone: a table with too many values does not compile, but one with too few is filled up with
    // zeros silently. Values are in the units of the netlist, so kVbicTnom gives 27 in Celsius,
    // and they are returned as double whatever precision the model uses.
    return kVbicDefaults[k];
}

} // namespace tarvex
