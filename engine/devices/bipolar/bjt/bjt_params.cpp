// Parameter tables and setters of the Gummel-Poon bipolar transistor. The
// setters only store values and given bits; defaults belong to set-up, the
// temperature update and the parasitic transistor's set-up. Temperatures arrive
// in degrees Celsius and are kept in kelvin; temperature differences stay.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace tarvex {

namespace {

// Model parameter ids (rows sharing an id are aliases).
enum BjtModelParamId : std::uint32_t {
    // The numbers are written out and run from 101 to 203 without a gap, while the rows below
    // stand in a different order: tikf1 follows ikf in the table but is 184 here. An id is
    // therefore tied to its parameter by this enum alone, not by its place in kBjtModelRows. A new
    // parameter needs an unused number and a row of its own; a reused number would turn it into an
    // alias.
    kBjtModelParamNpn = 101,
    kBjtModelParamPnp = 102,
    // The two lateral words come in the opposite order to the vertical ones: 103 sets type -1 and
    // 104 sets type 1, both with lateral 1. Check the template arguments of SetPolarity in the
    // rows before relying on the order of these four ids.
    kBjtModelParamLpnp = 103,
    kBjtModelParamLnpn = 104,
    kBjtModelParamIs = 105,
    kBjtModelParamBf = 106,
    kBjtModelParamNf = 107,
    // The rows of vaf, var and ikf carry kNoGivenBit, so setting them leaves no trace in the given
    // bits, whereas ikr has kBjtIkrGiven. Code that must know whether one of these three was set
    // has to judge by the stored value.
    kBjtModelParamVaf = 108,
    kBjtModelParamTvaf1 = 109,
    kBjtModelParamTvaf2 = 110,
    kBjtModelParamIkf = 111,
    kBjtModelParamIse = 112,
    kBjtModelParamNe = 113,
    kBjtModelParamBr = 114,
    kBjtModelParamNr = 115,
    kBjtModelParamVar = 116,
    kBjtModelParamTvar1 = 117,
    kBjtModelParamTvar2 = 118,
    kBjtModelParamIkr = 119,
    kBjtModelParamIsc = 120,
    kBjtModelParamNc = 121,
    kBjtModelParamRb = 122,
    kBjtModelParamIrb = 123,
    kBjtModelParamRbm = 124,
    kBjtModelParamRe = 125,
    kBjtModelParamRc = 126,
    kBjtModelParamCje = 127,
    kBjtModelParamVje = 128,
    kBjtModelParamMje = 129,
    kBjtModelParamTf = 130,
    kBjtModelParamXtf = 131,
    kBjtModelParamVtf = 132,
    kBjtModelParamItf = 133,
    kBjtModelParamPtf = 134,
    kBjtModelParamCjc = 135,
    kBjtModelParamVjc = 136,
    kBjtModelParamMjc = 137,
    kBjtModelParamXcjc = 138,
    kBjtModelParamTr = 139,
    kBjtModelParamCjs = 140,
    kBjtModelParamVjs = 141,
    kBjtModelParamMjs = 142,
    kBjtModelParamXtb = 143,
    kBjtModelParamEg = 144,
    kBjtModelParamXti = 145,
    kBjtModelParamFc = 146,
    // Three names lead here: tnom, tref and t_measured. Their rows agree in field, given bit and
    // Celsius conversion, so it makes no difference which of them a lookup by id finds. A change
    // to one alias row has to be made in the others too.
    kBjtModelParamTnom = 147,
    kBjtModelParamAf = 148,
    // BJTnoise forms the flicker density as kf * |cb|^af / f. With kf = 1e-15, af = 1, a base
    // current of 1e-6 A and f = 10 Hz that is 1e-22 before the gain factor, and ten times less at
    // 100 Hz.
    kBjtModelParamKf = 149,
    kBjtModelParamTre1 = 150,
    kBjtModelParamTre2 = 151,
    kBjtModelParamTrb1 = 152,
    kBjtModelParamTrb2 = 153,
    kBjtModelParamTrc1 = 154,
    kBjtModelParamTrc2 = 155,
    kBjtModelParamTrm1 = 156,
    kBjtModelParamTrm2 = 157,
    // This stores the field subs and leaves lateral alone. Lateral is written by the polarity
    // words, and it is lateral that BJTnoise reads to place the substrate junction.
    kBjtModelParamSubs = 158,
    // vceo, icrating and mfg have rows with ParamAction::Accept, which name no field. They keep
    // their ids so that a model card carrying them is still recognised; mfg is the one parameter
    // declared as a string.
    kBjtModelParamVceo = 159,
    kBjtModelParamIcrating = 160,
    kBjtModelParamMfg = 161,
    // BJTbaseChargeOf compares its nk with 0.5 exactly: that value takes the square root branch,
    // any other the slower pow. For arg = 4 and q1 = 1, nk = 0.5 gives qb = (1 + 2) / 2 = 1.5, and
    // nk = 0.75 gives (1 + 2.83) / 2, about 1.91.
    kBjtModelParamNk = 162,
    kBjtModelParamIss = 163,
    kBjtModelParamNs = 164,
    // Although xcjc2 describes the same fraction as xcjc, it is no alias: it has its own field and
    // given bit. A card with both keeps both values, and the choice between them is left to the
    // code that reads the model.
    kBjtModelParamXcjc2 = 165,
    kBjtModelParamXcjs = 166,
    kBjtModelParamCn = 167,
    kBjtModelParamD = 168,
    kBjtModelParamGamma = 169,
    kBjtModelParamQco = 170,
    kBjtModelParamQuasimod = 171,
    kBjtModelParamRco = 172,
    kBjtModelParamVg = 173,
    // In BJTepiOf the voltage vo divides |vbc - vbcx| in the denominator 1 + |dv| / vo. When the
    // drop across the epi layer equals vo, that factor is 2 and the current is half of what the
    // numerator alone would give.
    kBjtModelParamVo = 174,
    // An absolute temperature on the Celsius scale, so its row converts it as tnom's does: 27
    // becomes 300.15 K.
    kBjtModelParamTAbs = 175,
    // The two offsets are differences, and a difference of 10 degrees is 10 on both scales. Their
    // rows therefore have no Celsius conversion; with one, an offset of 10 would be stored as
    // 283.15.
    kBjtModelParamTRelLocal = 176,
    kBjtModelParamTRelGobal = 177,
    kBjtModelParamIbc = 178,
    kBjtModelParamIbe = 179,
    kBjtModelParamBvcbo = 180,
    kBjtModelParamNbvcbo = 181,
    kBjtModelParamTbvcbo1 = 182,
    kBjtModelParamTbvcbo2 = 183,
    kBjtModelParamTikf1 = 184,
    kBjtModelParamTikf2 = 185,
    // The row stores the magnitude, so bvbe=-5 and bvbe=5 mean the same. BJTbreakdownCurrent needs
    // a positive bv because it puts the breakdown at vbe = -bv: with bv = 5 the exponent -a * (vbe
    // + bv) is zero at -5 V, and the current there is exactly ibv.
    kBjtModelParamBvbe = 186,
    kBjtModelParamIbvbe = 187,
    kBjtModelParamNbvbe = 188,
    kBjtModelParamExtsub = 189,
    // The flag is kept in the model's own flags word through GivenIn, not among the ordinary given
    // bits, so it takes no bit away from them.
    kBjtModelParamNoiseless = 190,
    // From here to the last id the rows go through SetParasitic, because the fields belong to a
    // separate block that a model may not have. A plain member pointer into BJTmodel could not
    // reach them.
    kBjtModelParamPIs = 191,
    kBjtModelParamPBf = 192,
    kBjtModelParamPNf = 193,
    kBjtModelParamPVaf = 194,
    // p_ikf, p_tikf1 and p_tikf2 pass kNoGivenBit to their setter, as ikf, tikf1 and tikf2 do in
    // their rows, so the block does not record that they were given.
    kBjtModelParamPIkf = 195,
    kBjtModelParamPTikf1 = 196,
    kBjtModelParamPTikf2 = 197,
    kBjtModelParamPIsc = 198,
    kBjtModelParamPNc = 199,
    kBjtModelParamPXtb = 200,
    kBjtModelParamPEg = 201,
    kBjtModelParamPXti = 202,
    // The one integer among the parasitic parameters; it takes the AsInteger branch of
    // SetParasitic.
    kBjtModelParamPRenode = 203,
};

// Returns the block the model owns, making it at the first call. A model without any p_ parameter
// keeps a null pointer, so the existence of the block is itself information. Do not call this
// merely to look at the block, since the call would give the model one.
template <class T> BJTparasiticPNPmodel<T>& ParasiticBlock(BJTmodel<T>& model) {
    // The test keeps what earlier parameters stored. With p_is=1e-16 followed by p_bf=50, the
    // second call finds the block and adds to it; an unconditional reset would destroy it together
    // with p_is and its given bit.
    if (!model.parasitic) model.parasitic.reset(new BJTparasiticPNPmodel<T>());
    return *model.parasitic;
}

// The polarity words: npn and pnp vertical, lnpn and lpnp lateral, whatever value they carry.
template <class T, int Type, int Lateral>
std::uint32_t SetPolarity(RegistryCommonState&, BJTmodel<T>& model, ParamVariant<T>&) {
    // Both fields are written by each of the four words, so the last word on the card decides
    // completely. After lpnp and then npn the model has type 1 and lateral 0, with nothing left
    // over from the first word.
    model.type = Type;
    // BJTnoise uses this to choose the far end of the substrate junction: B' when it is nonzero,
    // otherwise the node SubstrateCollector picks from extsub.
    model.lateral = Lateral;
    return 0;
}

// A parameter of the parasitic substrate transistor, whose block the first one makes.
template <class T, auto Field, int Given>
std::uint32_t SetParasitic(RegistryCommonState&, BJTmodel<T>& model, ParamVariant<T>& value) {
    // Fetching the block comes first and does not depend on the value. Even p_is=0, or a value
    // equal to the later default, brings the parasitic block into being.
    BJTparasiticPNPmodel<T>& block = ParasiticBlock(model);
    // Field is a member pointer given as a template argument, so each parameter gets its own
    // instantiation and the branch is settled at compile time from the member's type. A real
    // member must not go through the integer branch, where a value such as 0.7 could not be kept.
    if constexpr (std::is_integral_v<typename MemberPointer<decltype(Field)>::Type>)
        block.*Field = static_cast<std::int32_t>(AsInteger(value));
    else
        block.*Field = AsReal(value);
    // kNoGivenBit stands for the absence of a bit and must not reach SetGiven. The bit is set
    // here, in the block, because the kPnp bits belong to the block; the table row itself says
    // kNoGivenBit, or a bit of the main model would be marked instead.
    if (Given != kNoGivenBit) block.SetGiven(Given);
    return 0;
}

// A setter of its own is needed because the value is limited before it is stored, which a row with
// a plain field pointer does not do.
template <class T> std::uint32_t SetExtsub(RegistryCommonState&, BJTmodel<T>& model, ParamVariant<T>& value) {
    // The limits match the three cases of SubstrateCollector, which tests for 0 and 1 and takes C
    // for everything else. So -1 becomes 0 and selects Cq, where unclamped it would have selected
    // C; 7 becomes 2. Clamping in 64 bits before the cast matters for large input: 4294967297
    // becomes 2, whereas narrowing first would wrap it to 1.
    model.extsub = static_cast<std::int32_t>(std::clamp<std::int64_t>(AsInteger(value), 0, 2));
    // An out-of-range value gets the same return code as a valid one, so the caller does not learn
    // that it was limited.
    return 0;
}

// The order of the entries is the order of the values in the list: ic=0.7,5 stores vbe = 0.7 and
// vce = 5. Each entry has the field and the given flag of the icvbe and icvce rows, so both
// spellings leave the instance in the same state. That is why the ic row itself carries no given
// bit.
template <class T, class I = BJTinstance<T>>
constexpr ParamList<T, I, &I::given> kBjtInitialConditions = {
    2, {{{&I::icVBE, kBjtIcVbeGivenFlag}, {&I::icVCE, kBjtIcVceGivenFlag}}}};

template <class T, class I = BJTinstance<T>>
constexpr ParamRow<T, I, &I::given> kBjtInstanceRows[] = {
    {L"off", kBjtParamOff, kParamFlag, ParamAction::Flag, kBjtOff, L"Device initially off"},
    {L"icvbe", kBjtParamIcVbe, kParamReal, &I::icVBE, kBjtIcVbeGivenFlag, L"Initial base-emitter voltage"},
    {L"icvce", kBjtParamIcVce, kParamReal, &I::icVCE, kBjtIcVceGivenFlag,
     L"Initial collector-emitter voltage"},
    {L"area", kBjtParamArea, kParamReal, &I::area, kBjtAreaGivenFlag, L"Area factor"},
    {L"ic", kBjtParamIc, kParamRealList, &kBjtInitialConditions<T>, kNoGivenBit, L"Initial vbe, vce"},
    {L"m", kBjtParamM, kParamReal, &I::m, kBjtMGivenFlag, L"Multiplier (parallel devices)"},
    {L"temp", kBjtParamTemp, kParamReal, &I::temp, kBjtTempGivenFlag, L"Instance temperature",
     ParamStore::Celsius},
};

// Rows that share an id are aliases. A substrate capacitance of 0 or less is no
// substrate capacitance; the ratings and the maker's name are read and ignored.
template <class T, class M = BJTmodel<T>, class P = BJTparasiticPNPmodel<T>>
constexpr ParamRow<T, M> kBjtModelRows[] = {
    {L"npn", kBjtModelParamNpn, kParamFlag, &SetPolarity<T, 1, 0>, kNoGivenBit, L"NPN transistor"},
    {L"pnp", kBjtModelParamPnp, kParamFlag, &SetPolarity<T, -1, 0>, kNoGivenBit, L"PNP transistor"},
    {L"lpnp", kBjtModelParamLpnp, kParamFlag, &SetPolarity<T, -1, 1>, kNoGivenBit, L"Lateral PNP transistor"},
    {L"lnpn", kBjtModelParamLnpn, kParamFlag, &SetPolarity<T, 1, 1>, kNoGivenBit, L"Lateral NPN transistor"},
    {L"is", kBjtModelParamIs, kParamReal, &M::is, kBjtIsGiven, L"Transport saturation current"},
    {L"bf", kBjtModelParamBf, kParamReal, &M::bf, kBjtBfGiven, L"Ideal maximum forward beta"},
    {L"nf", kBjtModelParamNf, kParamReal, &M::nf, kBjtNfGiven, L"Forward current emission coefficient"},
    {L"vaf", kBjtModelParamVaf, kParamReal, &M::vaf, kNoGivenBit, L"Forward Early voltage"},
    {L"va", kBjtModelParamVaf, kParamReal, &M::vaf, kNoGivenBit, L"Forward Early voltage"},
    {L"tvaf1", kBjtModelParamTvaf1, kParamReal, &M::tvaf1, kNoGivenBit,
     L"First-order temperature coefficient of vaf"},
    {L"tvaf2", kBjtModelParamTvaf2, kParamReal, &M::tvaf2, kNoGivenBit,
     L"Second-order temperature coefficient of vaf"},
    {L"ikf", kBjtModelParamIkf, kParamReal, &M::ikf, kNoGivenBit,
     L"Corner of the forward beta high-current roll-off"},
    {L"tikf1", kBjtModelParamTikf1, kParamReal, &M::tikf1, kNoGivenBit,
     L"First-order temperature coefficient of ikf"},
    {L"tikf2", kBjtModelParamTikf2, kParamReal, &M::tikf2, kNoGivenBit,
     L"Second-order temperature coefficient of ikf"},
    {L"ik", kBjtModelParamIkf, kParamReal, &M::ikf, kNoGivenBit,
     L"Corner of the forward beta high-current roll-off"},
    {L"ise", kBjtModelParamIse, kParamReal, &M::ise, kBjtIseGiven,
     L"Base-emitter leakage saturation current"},
    {L"c2", kBjtModelParamIse, kParamReal, &M::ise, kBjtIseGiven, L"Base-emitter leakage saturation current"},
    {L"ne", kBjtModelParamNe, kParamReal, &M::ne, kBjtNeGiven, L"Base-emitter leakage emission coefficient"},
    {L"br", kBjtModelParamBr, kParamReal, &M::br, kBjtBrGiven, L"Ideal maximum reverse beta"},
    {L"nr", kBjtModelParamNr, kParamReal, &M::nr, kBjtNrGiven, L"Reverse current emission coefficient"},
    {L"nk", kBjtModelParamNk, kParamReal, &M::nk, kBjtNkGiven, L"High-current roll-off coefficient"},
    {L"var", kBjtModelParamVar, kParamReal, &M::var, kNoGivenBit, L"Reverse Early voltage"},
    {L"tvar1", kBjtModelParamTvar1, kParamReal, &M::tvar1, kNoGivenBit,
     L"First-order temperature coefficient of var"},
    {L"tvar2", kBjtModelParamTvar2, kParamReal, &M::tvar2, kNoGivenBit,
     L"Second-order temperature coefficient of var"},
    {L"vb", kBjtModelParamVar, kParamReal, &M::var, kNoGivenBit, L"Reverse Early voltage"},
    {L"ikr", kBjtModelParamIkr, kParamReal, &M::ikr, kBjtIkrGiven,
     L"Corner of the reverse beta high-current roll-off"},
    {L"isc", kBjtModelParamIsc, kParamReal, &M::isc, kBjtIscGiven,
     L"Base-collector leakage saturation current"},
    {L"c4", kBjtModelParamIsc, kParamReal, &M::isc, kBjtIscGiven,
     L"Base-collector leakage saturation current"},
    {L"nc", kBjtModelParamNc, kParamReal, &M::nc, kBjtNcGiven,
     L"Base-collector leakage emission coefficient"},
    {L"rb", kBjtModelParamRb, kParamReal, &M::rb, kBjtRbGiven, L"Zero-bias base resistance"},
    {L"irb", kBjtModelParamIrb, kParamReal, &M::irb, kBjtIrbGiven,
     L"Current where the base resistance falls halfway to its minimum"},
    {L"rbm", kBjtModelParamRbm, kParamReal, &M::rbm, kBjtRbmGiven,
     L"Minimum base resistance at high currents"},
    {L"re", kBjtModelParamRe, kParamReal, &M::re, kBjtReGiven, L"Emitter resistance"},
    {L"rc", kBjtModelParamRc, kParamReal, &M::rc, kBjtRcGiven, L"Collector resistance"},
    {L"cje", kBjtModelParamCje, kParamReal, &M::cje, kBjtCjeGiven,
     L"Base-emitter zero-bias depletion capacitance"},
    {L"vje", kBjtModelParamVje, kParamReal, &M::vje, kBjtVjeGiven, L"Base-emitter built-in potential"},
    {L"pe", kBjtModelParamVje, kParamReal, &M::vje, kBjtVjeGiven, L"Base-emitter built-in potential"},
    {L"mje", kBjtModelParamMje, kParamReal, &M::mje, kBjtMjeGiven,
     L"Base-emitter junction grading coefficient"},
    {L"me", kBjtModelParamMje, kParamReal, &M::mje, kBjtMjeGiven,
     L"Base-emitter junction grading coefficient"},
    {L"tf", kBjtModelParamTf, kParamReal, &M::tf, kBjtTfGiven, L"Ideal forward transit time"},
    {L"xtf", kBjtModelParamXtf, kParamReal, &M::xtf, kBjtXtfGiven,
     L"Coefficient of the bias dependence of tf"},
    {L"vtf", kBjtModelParamVtf, kParamReal, &M::vtf, kBjtVtfGiven,
     L"Voltage giving the vbc dependence of tf"},
    {L"itf", kBjtModelParamItf, kParamReal, &M::itf, kBjtItfGiven,
     L"High-current parameter of the effect on tf"},
    {L"ptf", kBjtModelParamPtf, kParamReal, &M::ptf, kBjtPtfGiven,
     L"Excess phase at 1/(2 pi tf) Hz, in degrees"},
    {L"cjc", kBjtModelParamCjc, kParamReal, &M::cjc, kBjtCjcGiven,
     L"Base-collector zero-bias depletion capacitance"},
    {L"vjc", kBjtModelParamVjc, kParamReal, &M::vjc, kBjtVjcGiven, L"Base-collector built-in potential"},
    {L"pc", kBjtModelParamVjc, kParamReal, &M::vjc, kBjtVjcGiven, L"Base-collector built-in potential"},
    {L"mjc", kBjtModelParamMjc, kParamReal, &M::mjc, kBjtMjcGiven,
     L"Base-collector junction grading coefficient"},
    {L"mc", kBjtModelParamMjc, kParamReal, &M::mjc, kBjtMjcGiven,
     L"Base-collector junction grading coefficient"},
    {L"xcjc", kBjtModelParamXcjc, kParamReal, &M::xcjc, kBjtXcjcGiven,
     L"Fraction of cjc connected to the internal base node"},
    {L"tr", kBjtModelParamTr, kParamReal, &M::tr, kBjtTrGiven, L"Ideal reverse transit time"},
    {L"cjs", kBjtModelParamCjs, kParamReal, &M::cjs, kBjtCjsGiven,
     L"Zero-bias substrate capacitance (none at 0 or less)", ParamStore::Positive},
    {L"ccs", kBjtModelParamCjs, kParamReal, &M::cjs, kBjtCjsGiven,
     L"Zero-bias substrate capacitance (none at 0 or less)", ParamStore::Positive},
    {L"vjs", kBjtModelParamVjs, kParamReal, &M::vjs, kBjtVjsGiven, L"Substrate junction built-in potential"},
    {L"ps", kBjtModelParamVjs, kParamReal, &M::vjs, kBjtVjsGiven, L"Substrate junction built-in potential"},
    {L"mjs", kBjtModelParamMjs, kParamReal, &M::mjs, kBjtMjsGiven, L"Substrate junction grading coefficient"},
    {L"ms", kBjtModelParamMjs, kParamReal, &M::mjs, kBjtMjsGiven, L"Substrate junction grading coefficient"},
    {L"xtb", kBjtModelParamXtb, kParamReal, &M::xtb, kBjtXtbGiven,
     L"Forward and reverse beta temperature exponent"},
    {L"eg", kBjtModelParamEg, kParamReal, &M::eg, kBjtEgGiven,
     L"Energy gap of the saturation current temperature dependence"},
    {L"xti", kBjtModelParamXti, kParamReal, &M::xti, kBjtXtiGiven,
     L"Saturation current temperature exponent"},
    {L"pt", kBjtModelParamXti, kParamReal, &M::xti, kBjtXtiGiven, L"Saturation current temperature exponent"},
    {L"fc", kBjtModelParamFc, kParamReal, &M::fc, kBjtFcGiven,
     L"Forward-bias depletion capacitance coefficient"},
    {L"tnom", kBjtModelParamTnom, kParamReal, &M::tnom, kBjtTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kBjtModelParamTnom, kParamReal, &M::tnom, kBjtTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"kf", kBjtModelParamKf, kParamReal, &M::kf, kBjtKfGiven, L"Flicker noise coefficient"},
    {L"af", kBjtModelParamAf, kParamReal, &M::af, kBjtAfGiven, L"Flicker noise exponent"},
    {L"subs", kBjtModelParamSubs, kParamInteger, &M::subs, kNoGivenBit,
     L"Substrate connection: 1 vertical, -1 lateral"},
    {L"tre1", kBjtModelParamTre1, kParamReal, &M::tre1, kBjtTre1Given,
     L"First-order temperature coefficient of re"},
    {L"tre2", kBjtModelParamTre2, kParamReal, &M::tre2, kBjtTre2Given,
     L"Second-order temperature coefficient of re"},
    {L"trb1", kBjtModelParamTrb1, kParamReal, &M::trb1, kBjtTrb1Given,
     L"First-order temperature coefficient of rb"},
    {L"trb2", kBjtModelParamTrb2, kParamReal, &M::trb2, kBjtTrb2Given,
     L"Second-order temperature coefficient of rb"},
    {L"trc1", kBjtModelParamTrc1, kParamReal, &M::trc1, kBjtTrc1Given,
     L"First-order temperature coefficient of rc"},
    {L"trc2", kBjtModelParamTrc2, kParamReal, &M::trc2, kBjtTrc2Given,
     L"Second-order temperature coefficient of rc"},
    {L"trm1", kBjtModelParamTrm1, kParamReal, &M::trm1, kBjtTrm1Given,
     L"First-order temperature coefficient of rbm"},
    {L"trbm1", kBjtModelParamTrm1, kParamReal, &M::trm1, kBjtTrm1Given,
     L"First-order temperature coefficient of rbm"},
    {L"trm2", kBjtModelParamTrm2, kParamReal, &M::trm2, kBjtTrm2Given,
     L"Second-order temperature coefficient of rbm"},
    {L"trbm2", kBjtModelParamTrm2, kParamReal, &M::trm2, kBjtTrm2Given,
     L"Second-order temperature coefficient of rbm"},
    {L"iss", kBjtModelParamIss, kParamReal, &M::iss, kBjtIssGiven, L"Substrate junction saturation current"},
    {L"ns", kBjtModelParamNs, kParamReal, &M::ns, kBjtNsGiven, L"Substrate junction emission coefficient"},
    {L"xcjc2", kBjtModelParamXcjc2, kParamReal, &M::xcjc2, kBjtXcjc2Given,
     L"Fraction of cjc connected to the internal base node (alternative form)"},
    {L"xcjs", kBjtModelParamXcjs, kParamReal, &M::xcjs, kBjtXcjsGiven,
     L"Fraction of cjs connected to the internal collector node"},
    {L"cn", kBjtModelParamCn, kParamReal, &M::cn, kBjtCnGiven,
     L"Quasi-saturation temperature coefficient of the hole mobility"},
    {L"d", kBjtModelParamD, kParamReal, &M::d, kBjtDGiven,
     L"Quasi-saturation temperature coefficient of the scattering-limited hole drift velocity"},
    {L"gamma", kBjtModelParamGamma, kParamReal, &M::gamma, kBjtGammaGiven, L"Epitaxial region doping factor"},
    {L"qco", kBjtModelParamQco, kParamReal, &M::qco, kBjtQcoGiven, L"Epitaxial region charge factor"},
    {L"quasimod", kBjtModelParamQuasimod, kParamInteger, &M::quasimod, kBjtQuasimodGiven,
     L"Quasi-saturation model switch"},
    {L"rco", kBjtModelParamRco, kParamReal, &M::rco, kBjtRcoGiven, L"Epitaxial region resistance"},
    {L"vg", kBjtModelParamVg, kParamReal, &M::vg, kBjtVgGiven,
     L"Quasi-saturation extrapolated bandgap voltage at 0 K"},
    {L"vo", kBjtModelParamVo, kParamReal, &M::vo, kBjtVoGiven, L"Carrier mobility knee voltage"},
    {L"t_measured", kBjtModelParamTnom, kParamReal, &M::tnom, kBjtTnomGiven,
     L"Parameter measurement temperature", ParamStore::Celsius},
    {L"t_abs", kBjtModelParamTAbs, kParamReal, &M::t_abs, kBjtTabsGiven, L"Absolute device temperature",
     ParamStore::Celsius},
    {L"t_rel_local", kBjtModelParamTRelLocal, kParamReal, &M::t_rel_local, kBjtTrelLocalGiven,
     L"Temperature offset from the instance's parent"},
    {L"t_rel_gobal", kBjtModelParamTRelGobal, kParamReal, &M::t_rel_gobal, kBjtTrelGlobalGiven,
     L"Temperature offset from the circuit temperature"},
    {L"vceo", kBjtModelParamVceo, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Rated collector-emitter voltage (ignored)"},
    {L"icrating", kBjtModelParamIcrating, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Rated collector current (ignored)"},
    {L"mfg", kBjtModelParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"ibc", kBjtModelParamIbc, kParamReal, &M::ibc, kBjtIbcGiven, L"Base-collector saturation current"},
    {L"ibe", kBjtModelParamIbe, kParamReal, &M::ibe, kBjtIbeGiven, L"Base-emitter saturation current"},
    {L"bvcbo", kBjtModelParamBvcbo, kParamReal, &M::bvcbo, kNoGivenBit, L"Collector-base breakdown voltage"},
    {L"nbvcbo", kBjtModelParamNbvcbo, kParamReal, &M::nbvcbo, kNoGivenBit,
     L"Collector-base breakdown emission coefficient"},
    {L"tbvcbo1", kBjtModelParamTbvcbo1, kParamReal, &M::tbvcbo1, kNoGivenBit,
     L"First-order temperature coefficient of bvcbo"},
    {L"tbvcbo2", kBjtModelParamTbvcbo2, kParamReal, &M::tbvcbo2, kNoGivenBit,
     L"Second-order temperature coefficient of bvcbo"},
    {L"bvbe", kBjtModelParamBvbe, kParamReal, &M::bvbe, kNoGivenBit, L"Base-emitter breakdown voltage",
     ParamStore::Absolute},
    {L"ibvbe", kBjtModelParamIbvbe, kParamReal, &M::ibvbe, kNoGivenBit,
     L"Base-emitter current at the breakdown voltage"},
    {L"nbvbe", kBjtModelParamNbvbe, kParamReal, &M::nbvbe, kNoGivenBit,
     L"Base-emitter breakdown emission coefficient"},
    {L"extsub", kBjtModelParamExtsub, kParamInteger, &SetExtsub<T>, kNoGivenBit,
     L"Collector node of the vertical substrate junction (0, 1 or 2)"},
    {L"noiseless", kBjtModelParamNoiseless, kParamFlag, ParamAction::Flag, GivenIn(&M::flags, 1u),
     L"The device makes no noise"},
    {L"p_is", kBjtModelParamPIs, kParamReal, &SetParasitic<T, &P::p_is, kPnpIsGiven>, kNoGivenBit,
     L"Transport saturation current of the parasitic substrate transistor"},
    {L"p_bf", kBjtModelParamPBf, kParamReal, &SetParasitic<T, &P::p_bf, kPnpBfGiven>, kNoGivenBit,
     L"Ideal maximum forward beta of the parasitic substrate transistor"},
    {L"p_nf", kBjtModelParamPNf, kParamReal, &SetParasitic<T, &P::p_nf, kPnpNfGiven>, kNoGivenBit,
     L"Forward current emission coefficient of the parasitic substrate transistor"},
    {L"p_vaf", kBjtModelParamPVaf, kParamReal, &SetParasitic<T, &P::p_vaf, kPnpVafGiven>, kNoGivenBit,
     L"Forward Early voltage of the parasitic substrate transistor"},
    {L"p_ikf", kBjtModelParamPIkf, kParamReal, &SetParasitic<T, &P::p_ikf, kNoGivenBit>, kNoGivenBit,
     L"Corner of the forward beta high-current roll-off of the parasitic substrate transistor"},
    {L"p_tikf1", kBjtModelParamPTikf1, kParamReal, &SetParasitic<T, &P::p_tikf1, kNoGivenBit>, kNoGivenBit,
     L"First-order temperature coefficient of ikf of the parasitic substrate transistor"},
    {L"p_tikf2", kBjtModelParamPTikf2, kParamReal, &SetParasitic<T, &P::p_tikf2, kNoGivenBit>, kNoGivenBit,
     L"Second-order temperature coefficient of ikf of the parasitic substrate transistor"},
    {L"p_isc", kBjtModelParamPIsc, kParamReal, &SetParasitic<T, &P::p_isc, kPnpIscGiven>, kNoGivenBit,
     L"Base-collector leakage saturation current of the parasitic substrate transistor"},
    {L"p_nc", kBjtModelParamPNc, kParamReal, &SetParasitic<T, &P::p_nc, kPnpNcGiven>, kNoGivenBit,
     L"Base-collector leakage emission coefficient of the parasitic substrate transistor"},
    {L"p_xtb", kBjtModelParamPXtb, kParamReal, &SetParasitic<T, &P::p_xtb, kPnpXtbGiven>, kNoGivenBit,
     L"Forward and reverse beta temperature exponent of the parasitic substrate transistor"},
    {L"p_eg", kBjtModelParamPEg, kParamReal, &SetParasitic<T, &P::p_eg, kPnpEgGiven>, kNoGivenBit,
     L"Energy gap of the saturation current temperature dependence of the parasitic substrate transistor"},
    {L"p_xti", kBjtModelParamPXti, kParamReal, &SetParasitic<T, &P::p_xti, kPnpXtiGiven>, kNoGivenBit,
     L"Saturation current temperature exponent of the parasitic substrate transistor"},
    {L"p_renode", kBjtModelParamPRenode, kParamInteger, &SetParasitic<T, &P::p_renode, kPnpRenodeGiven>,
     kNoGivenBit, L"Where the parasitic transistor's emitter connects"},
};

} // namespace

// The size must equal the number of rows in kBjtInstanceRows and changes with it. One number type
// is enough for this table, because the names, ids, kinds and descriptions in the rows do not
// depend on T; the setters below use the rows of their own T, whose member pointers do.
constexpr ParameterRowTable<7> BJTinstanceParamTable =
    ParameterRowsOf(kBjtInstanceRows<solver_traits::Binary64T>);
// 120 rows for 103 ids: the other 17 are aliases, such as va for vaf or pt for xti. Adding an
// alias raises this number without adding an id to the enum.
constexpr ParameterRowTable<120> BJTmodelParamTable =
    ParameterRowsOf(kBjtModelRows<solver_traits::Binary64T>);

// Sets one instance parameter by id. The caller must pass a non-null value and instance, as both
// are dereferenced without a test, and the instance must really be a BJTinstance of the same T:
// the static_cast does not check it, and another number type would have a different layout.
template <class T>
std::uint32_t BJTparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    // The rows alone decide the field, the conversion and the given bit, so a new instance
    // parameter needs a row and an id but no change here. The return code is passed on as it
    // comes.
    return SetParamByRows(settings, static_cast<BJTinstance<T>&>(*instance), kBjtInstanceRows<T>, id, *value);
}

// The counterpart for model cards, with the same demands on value and on the dynamic type of
// model. Since the ids of aliases are equal, the spelling used on the card is no longer visible at
// this point.
template <class T>
std::uint32_t BJTmParam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENmodel* model) {
    // Rows with a function in place of a field lead from here to SetPolarity, SetExtsub or
    // SetParasitic; those functions receive the same model and value, and settings as well, which
    // none of them uses.
    return SetParamByRows(settings, static_cast<BJTmodel<T>&>(*model), kBjtModelRows<T>, id, *value);
}

// The two templates are defined in this source file, so other translation units can link to them
// only for the number types instantiated here. The signatures have to be kept equal to the
// definitions above, or the explicit instantiation finds no matching template.
#define TARVEX_BJT_PARAMS(T)                                                                                 \
    template std::uint32_t BJTparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t BJTmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
// Each number type the solver is built for needs its own line. The instantiation also pulls in the
// row tables and setters for that type, so a row that does not fit the type fails to compile here.
TARVEX_BJT_PARAMS(solver_traits::Binary64T)
TARVEX_BJT_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BJT_PARAMS

} // namespace tarvex
