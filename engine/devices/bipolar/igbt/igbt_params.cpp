// Parameter tables and setters of the IGBT. The setters only store values and
// given bits; the set-up writes the defaults. The instance temperature arrives
// in degrees Celsius and is kept in kelvin.
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/positional_param_rows.h"

namespace tarvex {

namespace {

// Instance parameter ids.
enum IgbtInstanceParamId : std::uint32_t {
    kIgbtParamOff = 1,
    // An id is not the number of its given bit: temp has id 2 but bit 3, since the bits put the
    // two initial conditions first.
    kIgbtParamTemp = 2,
    kIgbtParamIcVce = 3,
    kIgbtParamIcVge = 4,
    kIgbtParamAgd = 5,
    // An area that is zero or negative makes Active() false, so the set-up builds no nodes or
    // generated parts for the instance and its current probes return 0.
    kIgbtParamArea = 6,
    kIgbtParamKp = 7,
    kIgbtParamTau = 8,
    kIgbtParamWb = 9,
    // Scales the instance's currents and noise densities and is passed as m= to both generated
    // parts. It becomes 1 when not given; a given 0 stays 0 and switches the instance off.
    kIgbtParamM = 10,
};

// Ids of the model rows (rows sharing an id are aliases of one field); the real
// parameters have kIgbtModelParamAgd + position.
enum IgbtModelParamId : std::uint32_t {
    kIgbtModelParamNigbt = 101,
    kIgbtModelParamPigbt = 102,
    // Base of the positional ids: wb at position 16 gets 119, tnom and its alias tref at 17 both
    // get 120, and subthres at 18 gets 121. That is the last id free before vds at 122, so another
    // positional parameter here would collide with it.
    kIgbtModelParamAgd = 103,
    kIgbtModelParamVds = 122,
    kIgbtModelParamIc = 123,
    kIgbtModelParamMfg = 124,
    // kfn is at position 19, where base plus position would give 122, the id of vds. It and afn
    // therefore have ids of their own and rows in the tail table, though their values are kept in
    // the same array p.
    kIgbtModelParamKfn = 125,
    kIgbtModelParamAfn = 126,
    kIgbtModelParamNoiseless = 127,
};

// The given entries here are masks such as 1u << 3, collected in I::given, whereas the model rows
// pass bit positions. The set-up tests them to tell an absent value from a given zero: without
// agd, area, kp, tau or wb the instance copies the model's value. A temp of 27 is stored as
// 300.15, and the set-up subtracts 273.15 again when it writes the VDMOS card.
template <class T, class I = IGBTinstance<T>>
constexpr ParamRow<T, I, &I::given> kIgbtInstanceRows[] = {
    {L"off", kIgbtParamOff, kParamFlag, ParamAction::Flag, kIgbtOff, L"Device initially off"},
    {L"temp", kIgbtParamTemp, kParamReal, &I::temp, kIgbtTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"ic-vce", kIgbtParamIcVce, kParamReal, &I::icVce, kIgbtIcVceGiven,
     L"Initial collector-emitter voltage"},
    {L"ic-vge", kIgbtParamIcVge, kParamReal, &I::icVge, kIgbtIcVgeGiven, L"Initial gate-emitter voltage"},
    {L"agd", kIgbtParamAgd, kParamReal, &I::agd, kIgbtAgdGiven, L"Gate-drain overlap area of this instance"},
    {L"area", kIgbtParamArea, kParamReal, &I::area, kIgbtAreaGiven, L"Device area of this instance"},
    {L"kp", kIgbtParamKp, kParamReal, &I::kp, kIgbtKpGiven, L"MOS transconductance of this instance"},
    {L"tau", kIgbtParamTau, kParamReal, &I::tau, kIgbtTauGiven,
     L"Ambipolar recombination lifetime of this instance"},
    {L"wb", kIgbtParamWb, kParamReal, &I::wb, kIgbtWbGiven, L"Metallurgical base width of this instance"},
    {L"m", kIgbtParamM, kParamReal, &I::m, kIgbtMGiven, L"Multiplier (parallel devices)"},
};

// The real parameters kept by position, each with its given bit, in table order.
constexpr PositionalParam kIgbtRealParams[] = {
    {L"agd", kIgbtAgd, L"Gate-drain overlap area"},
    {L"area", kIgbtArea, L"Device area"},
    {L"bvf", kIgbtBvf, L"Avalanche uniformity factor"},
    {L"bvn", kIgbtBvn, L"Avalanche multiplication exponent"},
    {L"cgs", kIgbtCgs, L"Gate-source capacitance per area"},
    {L"coxd", kIgbtCoxd, L"Gate-drain oxide capacitance per area"},
    {L"jsne", kIgbtJsne, L"Emitter saturation current density"},
    {L"kf", kIgbtKf, L"Triode region factor"},
    {L"kp", kIgbtKp, L"MOS transconductance"},
    {L"mun", kIgbtMun, L"Electron mobility"},
    {L"mup", kIgbtMup, L"Hole mobility"},
    {L"nb", kIgbtNb, L"Base doping"},
    {L"tau", kIgbtTau, L"Ambipolar recombination lifetime"},
    {L"theta", kIgbtTheta, L"Transverse field factor"},
    {L"vt", kIgbtVt, L"Threshold voltage"},
    {L"vtd", kIgbtVtd, L"Gate-drain overlap depletion threshold"},
    {L"wb", kIgbtWb, L"Metallurgical base width"},
    {L"tnom", kIgbtTnom, L"Parameter measurement temperature"},
    {L"tref", kIgbtTnom, L"Parameter measurement temperature"},
    {L"subthres", kIgbtSubthres, L"Subthreshold slope factor"},
    {L"ksubthres", kIgbtSubthres, L"Subthreshold slope factor"},
};

// Both rows write the one field type, as +1 or -1. The set-up reads its sign: a negative type
// turns the default threshold from 4.7 to -4.7 and adds pchan to the generated VDMOS model.
template <class T, class M = IGBTmodel<T>>
constexpr ParamRow<T, M> kIgbtModelHeadRows[] = {
    {L"nigbt", kIgbtModelParamNigbt, kParamFlag, Constant(&M::type, 1), kNoGivenBit, L"N-channel IGBT model"},
    {L"pigbt", kIgbtModelParamPigbt, kParamFlag, Constant(&M::type, -1), kNoGivenBit,
     L"P-channel IGBT model"},
};

// vds, ic and mfg are read and ignored.
template <class T, class M = IGBTmodel<T>>
constexpr ParamRow<T, M> kIgbtModelTailRows[] = {
    {L"vds", kIgbtModelParamVds, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Rated collector-emitter voltage (ignored)"},
    {L"ic", kIgbtModelParamIc, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Rated collector current (ignored)"},
    {L"mfg", kIgbtModelParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"kfn", kIgbtModelParamKfn, kParamReal, At<&M::p>(kIgbtKfn), kIgbtKfn, L"Flicker noise coefficient"},
    {L"afn", kIgbtModelParamAfn, kParamReal, At<&M::p>(kIgbtAfn), kIgbtAfn, L"Flicker noise exponent"},
    {L"noiseless", kIgbtModelParamNoiseless, kParamFlag, &M::noiseless, kNoGivenBit,
     L"The device makes no noise"},
};

// Joins the polarity rows, the rows built from kIgbtRealParams and the tail rows into one table.
// The middle part gets its ids from kIgbtModelParamAgd, so the order of the IgbtModelReal
// positions and the id enum must change together.
template <class T, class M = IGBTmodel<T>>
constexpr auto kIgbtModelRows = JoinParamRows(
    kIgbtModelHeadRows<T>, PositionalParamRows<T, M, &M::p, kIgbtRealParams, kIgbtModelParamAgd>().rows,
    kIgbtModelTailRows<T>);

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(IGBT, kIgbtInstanceRows, kIgbtModelRows)

} // namespace tarvex
