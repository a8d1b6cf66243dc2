// Parameter tables and setters of the junction diode. The setters only store
// values and given bits; defaults belong to set-up and the temperature update.
// Temperatures arrive in degrees Celsius and are kept in kelvin; offsets stay.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <string_view>

namespace tarvex {

// Queues a warning and lets the caller carry on. The element name is copied into a string of its
// own, so the view passed in need not outlive the call. The text is formatted here, and format
// must have places for exactly two doubles, taken in the order first, second. Each call appends an
// entry, so repeated warnings are all kept.
void AddRatingWarning(SolverGlobalsCommon& g, std::wstring_view element, std::wstring_view format,
                      double first, double second) {
    g.ratingWarnings.emplace_back(std::wstring(element), FormatWide(format, first, second));
}

namespace {

// The kind a `type` text names (compared ignoring case); kDioKindNone for any other text.
std::uint32_t KindOfTypeText(std::wstring_view text) {
    struct Word {
        const wchar_t* word;
        std::uint32_t kind;
    };
    // Several words share a kind: Rectifier, FastRecovery and Switching all become silicon, so
    // after parsing they can no longer be told apart. A new spelling needs only a new entry here,
    // while a new kind also needs its own constant.
    static constexpr Word kWords[] = {
        {L"silicon", kDioKindSilicon},
        {L"Rectifier", kDioKindSilicon},
        {L"FastRecovery", kDioKindSilicon},
        {L"Switching", kDioKindSilicon},
        {L"Schottky", kDioKindSchottky},
        {L"zener", kDioKindZener},
        {L"LED", kDioKindLed},
        {L"TVS", kDioKindTvs},
        {L"BidirectionalZener", kDioKindBidirectionalZener},
    };
    // The whole text has to match, not just a part of it: "SCHOTTKY" gives the Schottky kind, but
    // "schottky diode" and an empty text run through the table and give kDioKindNone.
    for (const Word& w : kWords)
        if (EqualsNoCaseSV(text, w.word)) return w.kind;
    return kDioKindNone;
}

// Model parameter ids (rows sharing an id are aliases).
enum DioModelParamId : std::uint32_t {
    // The ids are written out because they link a table row to its parameter. A new parameter
    // needs an unused number, since a reused one would make it an alias of another. The numbers
    // need not follow the table order: leakage has id 141 but stands second in the head rows.
    kDioModelParamIs = 101,
    kDioModelParamRon = 102,
    kDioModelParamRoff = 103,
    kDioModelParamVfwd = 104,
    kDioModelParamVrev = 105,
    kDioModelParamRrev = 106,
    kDioModelParamRs = 107,
    kDioModelParamN = 108,
    kDioModelParamTt = 109,
    kDioModelParamCjo = 110,
    kDioModelParamVj = 111,
    // This is the grading coefficient of the model, with the aliases m and mj. The instance
    // parameter also spelled m has a separate id, kDioParamM, and a separate field.
    kDioModelParamM = 112,
    kDioModelParamEg = 113,
    kDioModelParamXti = 114,
    kDioModelParamFc = 115,
    kDioModelParamBv = 116,
    kDioModelParamIbv = 117,
    kDioModelParamD = 118,
    // This id and the next three go to TemperatureRows as a group, in the same order as the fields
    // tnom, tAbs, tRelLocal and tRelGlobal.
    kDioModelParamTnom = 119,
    kDioModelParamTAbs = 120,
    kDioModelParamTRelLocal = 121,
    kDioModelParamTRelGobal = 122,
    kDioModelParamKf = 123,
    kDioModelParamAf = 124,
    kDioModelParamIsr = 125,
    kDioModelParamNr = 126,
    kDioModelParamIkf = 127,
    kDioModelParamNbv = 128,
    kDioModelParamTbv1 = 129,
    kDioModelParamTbv2 = 130,
    kDioModelParamTikf = 131,
    kDioModelParamTrs1 = 132,
    kDioModelParamTrs2 = 133,
    // The five ratings from here to diss are stored without a given bit, so Given cannot tell
    // whether the netlist set them.
    kDioModelParamVpk = 134,
    kDioModelParamIpk = 135,
    kDioModelParamIave = 136,
    kDioModelParamIrms = 137,
    kDioModelParamDiss = 138,
    kDioModelParamMfg = 139,
    kDioModelParamType = 140,
    kDioModelParamLeakage = 141,
    kDioModelParamIbvl = 142,
    kDioModelParamNbvl = 143,
    kDioModelParamNoiseless = 144,
    kDioModelParamIlimit = 145,
    kDioModelParamRevilimit = 146,
    // The numbering jumps from 146 to 167 here; nothing in this table relies on the ids being
    // contiguous.
    kDioModelParamEpsilon = 167,
    kDioModelParamRevepsilon = 168,
    kDioModelParamVp = 169,
    kDioModelParamPerim = 170,
    kDioModelParamIsw = 171,
    kDioModelParamNs = 172,
    kDioModelParamRsw = 173,
    kDioModelParamCjsw = 174,
    kDioModelParamVjsw = 175,
    kDioModelParamMjsw = 176,
    kDioModelParamFcs = 177,
};

// The kind a known `type` text names; another text leaves the kind as it was.
template <class T> std::uint32_t SetKind(RegistryCommonState&, DIOmodel<T>& model, ParamVariant<T>& value) {
    // kDioKindNone serves only as the "no match" answer and is never stored by this setter. A
    // model already set to zener stays zener after an unknown word. The result is 0 in both cases,
    // so the caller gets no sign that the word was not recognised.
    if (const std::uint32_t kind = KindOfTypeText(AsText(value)); kind != kDioKindNone) model.kind = kind;
    return 0;
}

// A row gives the name, id, value type, target, given bit and help text, and optionally how the
// value is stored. The target is either a member to write or an action: off has no number and only
// raises its flag. The third template argument names the member that holds the instance's flags.
// ParamStore::Celsius converts temp on the way in, so 27 is kept as 300.15. The names m, mfact and
// mfactor are one parameter, the multiplier that the noise code reads as here.m.
template <class T, class I = DIOinstance<T>>
constexpr ParamRow<T, I, &I::flags> kDioInstanceRows[] = {
    {L"off", kDioParamOff, kParamFlag, ParamAction::Flag, kDioOff, L"Device initially off"},
    {L"temp", kDioParamTemp, kParamReal, &I::temp, kDioTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"ic", kDioParamIc, kParamReal, &I::ic, kDioIcGiven, L"Initial diode voltage"},
    {L"area", kDioParamArea, kParamReal, &I::area, kDioAreaGiven, L"Area factor"},
    {L"rpar", kDioParamRpar, kParamReal, &I::rpar, kDioRparGiven, L"Parallel resistance"},
    {L"m", kDioParamM, kParamReal, &I::m, kDioMGivenFlag, L"Grading coefficient"},
    {L"mfact", kDioParamM, kParamReal, &I::m, kDioMGivenFlag, L"Multiplier (parallel devices)"},
    {L"mfactor", kDioParamM, kParamReal, &I::m, kDioMGivenFlag, L"Multiplier (parallel devices)"},
    {L"n", kDioParamN, kParamReal, &I::n, kDioNGivenFlag, L"Emission coefficient of this instance"},
    {L"perim", kDioParamPerim, kParamReal, &I::perim, 0, L"Junction perimeter"},
};

// Rows that share an id are aliases; d and the maker's name are read and ignored.
template <class T, class M = DIOmodel<T>>
constexpr ParamRow<T, M> kDioModelHeadRows[] = {
    {L"is", kDioModelParamIs, kParamReal, &M::is, kDioIsGiven, L"Saturation current"},
    {L"leakage", kDioModelParamLeakage, kParamReal, &M::leakage, kDioLeakageGiven,
     L"Reverse leakage current (piecewise model)"},
    {L"ron", kDioModelParamRon, kParamReal, &M::ron, kDioRonGiven,
     L"Forward resistance of the piecewise model"},
    {L"roff", kDioModelParamRoff, kParamReal, &M::roff, kDioRoffGiven,
     L"Off resistance of the piecewise model"},
    {L"vfwd", kDioModelParamVfwd, kParamReal, &M::vfwd, kDioVfwdGiven,
     L"Forward threshold of the piecewise model"},
    {L"vrev", kDioModelParamVrev, kParamReal, &M::vrev, kDioVrevGiven,
     L"Reverse breakdown of the piecewise model"},
    {L"rrev", kDioModelParamRrev, kParamReal, &M::rrev, kDioRrevGiven,
     L"Breakdown resistance of the piecewise model"},
};

// An alias row must repeat the id, the field and the given bit of its partner, as cjo, cj0 and cj
// do; a different bit would make the value look unset under one spelling. ParamStore::Absolute
// drops the sign of ibv, so -1e-3 is kept as 1e-3. The type row calls SetKind in place of writing
// a member. The noiseless row stores only a flag, which DIOnoise tests through Given. Rows with
// kNoGivenBit leave no mark when set, so later code sees just the stored value and cannot ask
// whether it was explicit.
template <class T, class M = DIOmodel<T>>
constexpr ParamRow<T, M> kDioModelTailRows[] = {
    {L"rs", kDioModelParamRs, kParamReal, &M::rs, kDioRsGiven, L"Ohmic resistance"},
    {L"n", kDioModelParamN, kParamReal, &M::n, kDioNGiven, L"Emission coefficient"},
    {L"tt", kDioModelParamTt, kParamReal, &M::tt, kDioTtGiven, L"Transit time"},
    {L"cjo", kDioModelParamCjo, kParamReal, &M::cjo, kDioCjoGiven, L"Zero-bias junction capacitance"},
    {L"cj0", kDioModelParamCjo, kParamReal, &M::cjo, kDioCjoGiven, L"Zero-bias junction capacitance"},
    {L"cj", kDioModelParamCjo, kParamReal, &M::cjo, kDioCjoGiven, L"Zero-bias junction capacitance"},
    {L"vj", kDioModelParamVj, kParamReal, &M::vj, kDioVjGiven, L"Junction potential"},
    {L"m", kDioModelParamM, kParamReal, &M::m, kDioMGiven, L"Grading coefficient"},
    {L"mj", kDioModelParamM, kParamReal, &M::m, kDioMGiven, L"Grading coefficient"},
    {L"eg", kDioModelParamEg, kParamReal, &M::eg, kDioEgGiven, L"Activation energy"},
    {L"xti", kDioModelParamXti, kParamReal, &M::xti, kDioXtiGiven,
     L"Saturation current temperature exponent"},
    {L"kf", kDioModelParamKf, kParamReal, &M::kf, kDioKfGiven, L"Flicker noise coefficient"},
    {L"af", kDioModelParamAf, kParamReal, &M::af, kDioAfGiven, L"Flicker noise exponent"},
    {L"fc", kDioModelParamFc, kParamReal, &M::fc, kDioFcGiven,
     L"Forward-bias depletion capacitance coefficient"},
    {L"bv", kDioModelParamBv, kParamReal, &M::bv, kDioBvGiven, L"Reverse breakdown voltage"},
    {L"vb", kDioModelParamBv, kParamReal, &M::bv, kDioBvGiven, L"Reverse breakdown voltage"},
    {L"ibv", kDioModelParamIbv, kParamReal, &M::ibv, kDioIbvGiven,
     L"Current at the breakdown voltage (its magnitude)", ParamStore::Absolute},
    {L"d", kDioModelParamD, kParamFlag, ParamAction::Accept, kNoGivenBit, L"Read and ignored"},
    {L"isr", kDioModelParamIsr, kParamReal, &M::isr, kDioIsrGiven, L"Recombination saturation current"},
    {L"nr", kDioModelParamNr, kParamReal, &M::nr, kDioNrGiven, L"Recombination emission coefficient"},
    {L"ikf", kDioModelParamIkf, kParamReal, &M::ikf, kDioIkfGiven, L"High-injection knee current"},
    {L"ik", kDioModelParamIkf, kParamReal, &M::ikf, kDioIkfGiven, L"High-injection knee current"},
    {L"nbv", kDioModelParamNbv, kParamReal, &M::nbv, kDioNbvGiven, L"Breakdown emission coefficient"},
    {L"ibvl", kDioModelParamIbvl, kParamReal, &M::ibvl, kDioIbvlGiven, L"Low-level breakdown knee current"},
    {L"nbvl", kDioModelParamNbvl, kParamReal, &M::nbvl, kDioNbvlGiven,
     L"Low-level breakdown emission coefficient"},
    {L"tbv1", kDioModelParamTbv1, kParamReal, &M::tbv1, kDioTbv1Given,
     L"First-order temperature coefficient of bv"},
    {L"tbv2", kDioModelParamTbv2, kParamReal, &M::tbv2, kDioTbv2Given,
     L"Second-order temperature coefficient of bv"},
    {L"tikf", kDioModelParamTikf, kParamReal, &M::tikf, kDioTikfGiven, L"Temperature coefficient of ikf"},
    {L"trs1", kDioModelParamTrs1, kParamReal, &M::trs1, kDioTrs1Given,
     L"First-order temperature coefficient of rs"},
    {L"trs2", kDioModelParamTrs2, kParamReal, &M::trs2, kDioTrs2Given,
     L"Second-order temperature coefficient of rs"},
    {L"vpk", kDioModelParamVpk, kParamReal, &M::vpk, kNoGivenBit, L"Rated peak reverse voltage"},
    {L"ipk", kDioModelParamIpk, kParamReal, &M::ipk, kNoGivenBit, L"Rated peak forward current"},
    {L"iave", kDioModelParamIave, kParamReal, &M::iave, kNoGivenBit, L"Rated average forward current"},
    {L"irms", kDioModelParamIrms, kParamReal, &M::irms, kNoGivenBit, L"Rated rms forward current"},
    {L"diss", kDioModelParamDiss, kParamReal, &M::diss, kNoGivenBit, L"Rated power dissipation"},
    {L"mfg", kDioModelParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"type", kDioModelParamType, kParamString, &SetKind<T>, kNoGivenBit,
     L"Diode kind (silicon, Schottky, zener, LED, TVS ...)"},
    {L"noiseless", kDioModelParamNoiseless, kParamFlag, ParamAction::Flag, kDioNoiseless,
     L"The diode makes no noise"},
    {L"ilimit", kDioModelParamIlimit, kParamReal, &M::ilimit, kNoGivenBit, L"Forward current limit"},
    {L"revilimit", kDioModelParamRevilimit, kParamReal, &M::revilimit, kNoGivenBit, L"Reverse current limit"},
    {L"epsilon", kDioModelParamEpsilon, kParamReal, &M::epsilon, kNoGivenBit,
     L"Width of the forward limit's transition"},
    {L"revepsilon", kDioModelParamRevepsilon, kParamReal, &M::revepsilon, kNoGivenBit,
     L"Width of the reverse limit's transition"},
    {L"vp", kDioModelParamVp, kParamReal, &M::vp, kNoGivenBit, L"Soft reverse recovery parameter"},
    {L"perim", kDioModelParamPerim, kParamReal, &M::perim, kNoGivenBit, L"Junction perimeter"},
    {L"isw", kDioModelParamIsw, kParamReal, &M::isw, kNoGivenBit, L"Sidewall saturation current"},
    {L"ns", kDioModelParamNs, kParamReal, &M::ns, kNoGivenBit, L"Sidewall emission coefficient"},
    {L"rsw", kDioModelParamRsw, kParamReal, &M::rsw, kNoGivenBit, L"Sidewall series resistance"},
    {L"cjsw", kDioModelParamCjsw, kParamReal, &M::cjsw, kNoGivenBit, L"Sidewall zero-bias capacitance"},
    {L"vjsw", kDioModelParamVjsw, kParamReal, &M::vjsw, kNoGivenBit, L"Sidewall junction potential"},
    {L"mjsw", kDioModelParamMjsw, kParamReal, &M::mjsw, kNoGivenBit, L"Sidewall grading coefficient"},
    {L"fcs", kDioModelParamFcs, kParamReal, &M::fcs, kNoGivenBit,
     L"Sidewall forward-bias depletion capacitance coefficient"},
};

// The model table is joined from three parts, so the temperature rows land between rrev and rs.
// The member pointers, the ids and the given bits are matched by position: tnom, tAbs, tRelLocal,
// tRelGlobal. Swapping two entries in just one of the lists would still compile, but a value would
// then be stored in one field and marked as given for another.
template <class T, class M = DIOmodel<T>>
constexpr auto kDioModelRows = JoinParamRows(
    kDioModelHeadRows<T>,
    TemperatureRows<T, M, &M::tnom, &M::tAbs, &M::tRelLocal, &M::tRelGlobal>(
        {kDioModelParamTnom, kDioModelParamTAbs, kDioModelParamTRelLocal, kDioModelParamTRelGobal},
        {kDioTnomGiven, kDioTabsGiven, kDioTrelLocalGiven, kDioTrelGlobalGiven},
        L"Absolute device temperature")
        .rows,
    kDioModelTailRows<T>);

} // namespace

// Both tables live in the unnamed namespace and cannot be seen from other source files, so this
// line has to stay in this file, below their definitions.
TARVEX_DEVICE_PARAMS_BY_ROWS(DIO, kDioInstanceRows, kDioModelRows)

} // namespace tarvex
