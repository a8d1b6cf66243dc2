// Parameter tables and setters of the IGBT. The setters only store values and
// given bits; the set-up writes the defaults. The instance temperature arrives
// in degrees Celsius and is kept in kelvin.
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// Instance parameter ids.
enum IgbtInstanceParamId : std::uint32_t {
    kIgbtParamOff = 1,
    kIgbtParamTemp = 2,
    kIgbtParamIcVce = 3,
    kIgbtParamIcVge = 4,
    kIgbtParamAgd = 5,
    kIgbtParamArea = 6,
    kIgbtParamKp = 7,
    kIgbtParamTau = 8,
    kIgbtParamWb = 9,
    kIgbtParamM = 10,
};

// Model parameter ids (rows sharing an id are aliases of one field).
enum IgbtModelParamId : std::uint32_t {
    kIgbtModelParamNigbt = 101,
    kIgbtModelParamPigbt = 102,
    kIgbtModelParamAgd = 103,
    kIgbtModelParamArea = 104,
    kIgbtModelParamBvf = 105,
    kIgbtModelParamBvn = 106,
    kIgbtModelParamCgs = 107,
    kIgbtModelParamCoxd = 108,
    kIgbtModelParamJsne = 109,
    kIgbtModelParamKf = 110,
    kIgbtModelParamKp = 111,
    kIgbtModelParamMun = 112,
    kIgbtModelParamMup = 113,
    kIgbtModelParamNb = 114,
    kIgbtModelParamTau = 115,
    kIgbtModelParamTheta = 116,
    kIgbtModelParamVt = 117,
    kIgbtModelParamVtd = 118,
    kIgbtModelParamWb = 119,
    kIgbtModelParamTnom = 120,
    kIgbtModelParamSubthres = 121,
    kIgbtModelParamVds = 122,
    kIgbtModelParamIc = 123,
    kIgbtModelParamMfg = 124,
    kIgbtModelParamKfn = 125,
    kIgbtModelParamAfn = 126,
    kIgbtModelParamNoiseless = 127,
};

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

// Rows that share an id are aliases of one field; the real parameters are kept by
// position, each with its given bit. vds, ic and mfg are read and ignored.
template <class T, class M = IGBTmodel<T>>
constexpr ParamRow<T, M> kIgbtModelRows[] = {
    {L"nigbt", kIgbtModelParamNigbt, kParamFlag, Constant(&M::type, 1), kNoGivenBit, L"N-channel IGBT model"},
    {L"pigbt", kIgbtModelParamPigbt, kParamFlag, Constant(&M::type, -1), kNoGivenBit,
     L"P-channel IGBT model"},
    {L"agd", kIgbtModelParamAgd, kParamReal, At<&M::p>(kIgbtAgd), kIgbtAgd, L"Gate-drain overlap area"},
    {L"area", kIgbtModelParamArea, kParamReal, At<&M::p>(kIgbtArea), kIgbtArea, L"Device area"},
    {L"bvf", kIgbtModelParamBvf, kParamReal, At<&M::p>(kIgbtBvf), kIgbtBvf, L"Avalanche uniformity factor"},
    {L"bvn", kIgbtModelParamBvn, kParamReal, At<&M::p>(kIgbtBvn), kIgbtBvn,
     L"Avalanche multiplication exponent"},
    {L"cgs", kIgbtModelParamCgs, kParamReal, At<&M::p>(kIgbtCgs), kIgbtCgs,
     L"Gate-source capacitance per area"},
    {L"coxd", kIgbtModelParamCoxd, kParamReal, At<&M::p>(kIgbtCoxd), kIgbtCoxd,
     L"Gate-drain oxide capacitance per area"},
    {L"jsne", kIgbtModelParamJsne, kParamReal, At<&M::p>(kIgbtJsne), kIgbtJsne,
     L"Emitter saturation current density"},
    {L"kf", kIgbtModelParamKf, kParamReal, At<&M::p>(kIgbtKf), kIgbtKf, L"Triode region factor"},
    {L"kp", kIgbtModelParamKp, kParamReal, At<&M::p>(kIgbtKp), kIgbtKp, L"MOS transconductance"},
    {L"mun", kIgbtModelParamMun, kParamReal, At<&M::p>(kIgbtMun), kIgbtMun, L"Electron mobility"},
    {L"mup", kIgbtModelParamMup, kParamReal, At<&M::p>(kIgbtMup), kIgbtMup, L"Hole mobility"},
    {L"nb", kIgbtModelParamNb, kParamReal, At<&M::p>(kIgbtNb), kIgbtNb, L"Base doping"},
    {L"tau", kIgbtModelParamTau, kParamReal, At<&M::p>(kIgbtTau), kIgbtTau,
     L"Ambipolar recombination lifetime"},
    {L"theta", kIgbtModelParamTheta, kParamReal, At<&M::p>(kIgbtTheta), kIgbtTheta,
     L"Transverse field factor"},
    {L"vt", kIgbtModelParamVt, kParamReal, At<&M::p>(kIgbtVt), kIgbtVt, L"Threshold voltage"},
    {L"vtd", kIgbtModelParamVtd, kParamReal, At<&M::p>(kIgbtVtd), kIgbtVtd,
     L"Gate-drain overlap depletion threshold"},
    {L"wb", kIgbtModelParamWb, kParamReal, At<&M::p>(kIgbtWb), kIgbtWb, L"Metallurgical base width"},
    {L"tnom", kIgbtModelParamTnom, kParamReal, At<&M::p>(kIgbtTnom), kIgbtTnom,
     L"Parameter measurement temperature"},
    {L"tref", kIgbtModelParamTnom, kParamReal, At<&M::p>(kIgbtTnom), kIgbtTnom,
     L"Parameter measurement temperature"},
    {L"subthres", kIgbtModelParamSubthres, kParamReal, At<&M::p>(kIgbtSubthres), kIgbtSubthres,
     L"Subthreshold slope factor"},
    {L"ksubthres", kIgbtModelParamSubthres, kParamReal, At<&M::p>(kIgbtSubthres), kIgbtSubthres,
     L"Subthreshold slope factor"},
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

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(IGBT, kIgbtInstanceRows, kIgbtModelRows)

} // namespace tarvex
