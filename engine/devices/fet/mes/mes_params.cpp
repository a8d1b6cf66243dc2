// Parameter tables and setters of the MESFET. The setters only store values
// and given bits; the defaults belong to set-up. "vt0" and "vto" are one
// parameter; "nmf" and "pmf" choose the polarity without reading a value.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// Model parameter ids (rows sharing an id are aliases).
enum MesModelParamId : std::uint32_t {
    kMespVt0 = 101,
    kMespAlpha = 102,
    kMespBeta = 103,
    kMespLambda = 104,
    kMespB = 105,
    kMespRd = 106,
    kMespRs = 107,
    kMespCgs = 108,
    kMespCgd = 109,
    kMespPb = 110,
    kMespIs = 111,
    kMespFc = 112,
    kMespNmf = 113,
    kMespPmf = 114,
    kMespKf = 115,
    kMespAf = 116,
};

// off keeps no given bit: its value is the flag.
template <class T, class I = MESinstance<T>>
constexpr ParamRow<T, I, &I::given> kMesInstanceRows[] = {
    {L"off", kJunctionFetParamOff, kParamFlag, &I::off, kNoGivenBit, L"Device initially off"},
    {L"area", kJunctionFetParamArea, kParamReal, &MESinstance<T>::area, kMesAreaGiven, L"Area factor"},
    {L"icvds", kJunctionFetParamIcVds, kParamReal, &MESinstance<T>::icVDS, kMesIcVdsGiven,
     L"Initial drain-source voltage"},
    {L"icvgs", kJunctionFetParamIcVgs, kParamReal, &MESinstance<T>::icVGS, kMesIcVgsGiven,
     L"Initial gate-source voltage"},
    {L"m", kMesParamM, kParamReal, &MESinstance<T>::m, kMesMGiven, L"Multiplier (parallel devices)"},
};

// Rows that share an id are aliases; nmf and pmf choose the polarity without reading a value.
template <class T, class M = MESmodel<T>>
constexpr ParamRow<T, M> kMesModelRows[] = {
    {L"nmf", kMespNmf, kParamFlag, Constant(&M::type, 1), kNoGivenBit, L"N-type MESFET model"},
    {L"pmf", kMespPmf, kParamFlag, Constant(&M::type, -1), kNoGivenBit, L"P-type MESFET model"},
    {L"vt0", kMespVt0, kParamReal, &M::vto, kMesVtoGiven, L"Pinch-off voltage"},
    {L"vto", kMespVt0, kParamReal, &M::vto, kMesVtoGiven, L"Pinch-off voltage"},
    {L"alpha", kMespAlpha, kParamReal, &M::alpha, kMesAlphaGiven, L"Saturation voltage parameter"},
    {L"beta", kMespBeta, kParamReal, &M::beta, kMesBetaGiven, L"Transconductance parameter"},
    {L"lambda", kMespLambda, kParamReal, &M::lambda, kMesLambdaGiven, L"Channel-length modulation"},
    {L"b", kMespB, kParamReal, &M::b, kMesBGiven, L"Doping tail extending parameter"},
    {L"rd", kMespRd, kParamReal, &M::rd, kMesRdGiven, L"Drain ohmic resistance"},
    {L"rs", kMespRs, kParamReal, &M::rs, kMesRsGiven, L"Source ohmic resistance"},
    {L"cgs", kMespCgs, kParamReal, &M::cgs, kMesCgsGiven, L"Zero-bias gate-source junction capacitance"},
    {L"cgd", kMespCgd, kParamReal, &M::cgd, kMesCgdGiven, L"Zero-bias gate-drain junction capacitance"},
    {L"pb", kMespPb, kParamReal, &M::pb, kMesPbGiven, L"Gate junction potential"},
    {L"is", kMespIs, kParamReal, &M::is, kMesIsGiven, L"Gate junction saturation current"},
    {L"fc", kMespFc, kParamReal, &M::fc, kMesFcGiven, L"Forward-bias depletion capacitance coefficient"},
    {L"kf", kMespKf, kParamReal, &M::kf, kMesKfGiven, L"Flicker noise coefficient"},
    {L"af", kMespAf, kParamReal, &M::af, kMesAfGiven, L"Flicker noise exponent"},
};

} // namespace

constexpr ParameterRowTable<5> MESinstanceParamTable =
    ParameterRowsOf(kMesInstanceRows<solver_traits::Binary64T>);
constexpr ParameterRowTable<17> MESmodelParamTable = ParameterRowsOf(kMesModelRows<solver_traits::Binary64T>);

TARVEX_INSTANCE_PARAM_SETTER(MESparam, MESinstance, kMesInstanceRows)

TARVEX_MODEL_PARAM_SETTER(MESmParam, MESmodel, kMesModelRows)

} // namespace tarvex
