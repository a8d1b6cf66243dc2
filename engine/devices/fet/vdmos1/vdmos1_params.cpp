// Parameter tables and setters of the vertical DMOS transistor. The setters only
// store values and given bits; defaults belong to set-up and the temperature slot.
// Temperatures arrive in degrees Celsius and are kept in kelvin.
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"


namespace tarvex {

// Parameter names and values enter the device here: the two tables pair a name with an id and a
// value kind, and the two setters take such an id and write the value into the instance or model
// record. The ids tie tables, enums and field rows together, so a number changed in one place must
// change in the others. Both setters turn the contiguous thermal ids into an array index and look
// up plain fields in row tables; the model setter adds a switch for flags and integers. The given
// bits set along the way tell set-up which defaults to leave alone.
const ParameterRow VDMOS1instanceParams[25] = {
    {L"l", 2, kParamReal},          {L"w", 1, kParamReal},          {L"m", 3, kParamReal},
    {L"off", 4, kParamFlag},        {L"icvds", 6, kParamReal},      {L"icvgs", 7, kParamReal},
    {L"temp", 8, kParamReal},       {L"ic", 5, kParamRealList},     {L"tambient", 9, kParamReal},
    {L"rthetaja", 10, kParamReal},  {L"cheatsink", 11, kParamReal}, {L"imult", 12, kParamReal},
    {L"iexponent", 13, kParamReal}, {L"r1", 14, kParamReal},        {L"r2", 15, kParamReal},
    {L"r3", 16, kParamReal},        {L"r4", 17, kParamReal},        {L"r5", 18, kParamReal},
    {L"r6", 19, kParamReal},        {L"c1", 20, kParamReal},        {L"c2", 21, kParamReal},
    {L"c3", 22, kParamReal},        {L"c4", 23, kParamReal},        {L"c5", 24, kParamReal},
    {L"c6", 25, kParamReal},
};

// Rows that share an id are aliases.
const ParameterRow VDMOS1modelParams[86] = {
    {L"l", 116, kParamReal},           {L"w", 117, kParamReal},           {L"rg", 118, kParamReal},
    {L"rds", 120, kParamReal},         {L"vto", 104, kParamReal},         {L"vt0", 104, kParamReal},
    {L"kp", 105, kParamReal},          {L"bex", 167, kParamReal},         {L"vtotc", 168, kParamReal},
    {L"phi", 106, kParamReal},         {L"lambda", 107, kParamReal},      {L"rd", 108, kParamReal},
    {L"rs", 109, kParamReal},          {L"cgso", 111, kParamReal},        {L"cgs", 111, kParamReal},
    {L"cgdmin", 128, kParamReal},      {L"cgdmax", 129, kParamReal},      {L"a", 130, kParamReal},
    {L"is", 110, kParamReal},          {L"rb", 119, kParamReal},          {L"n", 121, kParamReal},
    {L"cjo", 123, kParamReal},         {L"cj0", 123, kParamReal},         {L"vj", 124, kParamReal},
    {L"m", 125, kParamReal},           {L"fc", 112, kParamReal},          {L"tt", 122, kParamReal},
    {L"eg", 126, kParamReal},          {L"xti", 127, kParamReal},         {L"vdmos", 101, kParamFlag},
    {L"nchannel", 102, kParamFlag},    {L"nchan", 102, kParamFlag},       {L"nvdmos", 102, kParamFlag},
    {L"pchannel", 103, kParamFlag},    {L"pchan", 103, kParamFlag},       {L"pvdmos", 103, kParamFlag},
    {L"tnom", 113, kParamReal},        {L"tref", 113, kParamReal},        {L"kf", 114, kParamReal},
    {L"af", 115, kParamReal},          {L"vds", 131, kParamReal},         {L"ron", 132, kParamReal},
    {L"qg", 133, kParamReal},          {L"mfg", 134, kParamString},       {L"lmin", 135, kParamReal},
    {L"lmax", 136, kParamReal},        {L"wmin", 137, kParamReal},        {L"wmax", 138, kParamReal},
    {L"oneway", 139, kParamFlag},      {L"mtriode", 140, kParamReal},     {L"subthres", 141, kParamReal},
    {L"ksubthres", 142, kParamReal},   {L"tksubthres1", 169, kParamReal}, {L"tksubthres2", 170, kParamReal},
    {L"bv", 143, kParamReal},          {L"ibv", 144, kParamReal},         {L"nbv", 145, kParamReal},
    {L"theta", 146, kParamReal},       {L"noiseless", 147, kParamFlag},   {L"nlev", 148, kParamInteger},
    {L"gdsnoi", 149, kParamReal},      {L"tambient", 150, kParamReal},    {L"rthetaja", 151, kParamReal},
    {L"cheatsink", 152, kParamReal},   {L"imult", 153, kParamReal},       {L"iexponent", 154, kParamReal},
    {L"r1", 155, kParamReal},          {L"r2", 156, kParamReal},          {L"r3", 157, kParamReal},
    {L"r4", 158, kParamReal},          {L"r5", 159, kParamReal},          {L"r6", 160, kParamReal},
    {L"c1", 161, kParamReal},          {L"c2", 162, kParamReal},          {L"c3", 163, kParamReal},
    {L"c4", 164, kParamReal},          {L"c5", 165, kParamReal},          {L"c6", 166, kParamReal},
    {L"trs1", 172, kParamReal},        {L"trs2", 176, kParamReal},        {L"trg1", 173, kParamReal},
    {L"trg2", 177, kParamReal},        {L"trd1", 171, kParamReal},        {L"trd2", 175, kParamReal},
    {L"trb1", 174, kParamReal},        {L"trb2", 178, kParamReal},
};

namespace {

// These values must equal the ids in VDMOS1modelParams. First and Last bound what VDMOS1mParam
// accepts, so a new id above 178 is refused until Last is raised.
enum Vdmos1ModelParamId : std::uint32_t {
    kVdmos1ModelParamFirst = 101,
    kVdmos1ModelParamN = 102,
    kVdmos1ModelParamP = 103,
    kVdmos1ModelParamTnom = 113,
    kVdmos1ModelParamOneway = 139,
    kVdmos1ModelParamNoiseless = 147,
    kVdmos1ModelParamNlev = 148,
    kVdmos1ModelParamTambient = 150,
    // 166 - 150 = 16 is the last index of the model's 17 thermal values, so this range and
    // kVdmos1ThermalCount have to change together.
    kVdmos1ModelParamThermalLast = 166,
    kVdmos1ModelParamLast = 178,
};

// Thermal ids run from 9 to 25 without a gap, in the order of the instance's thermal array, which
// lets the setter get the index by subtraction. Table order is no guide to the numbers: l is
// listed first but has id 2, while w has id 1.
enum Vdmos1InstanceParamId : std::uint32_t {
    kVdmos1ParamW = 1,
    kVdmos1ParamL = 2,
    kVdmos1ParamM = 3,
    kVdmos1ParamOff = 4,
    kVdmos1ParamIc = 5,
    kVdmos1ParamIcVds = 6,
    kVdmos1ParamIcVgs = 7,
    kVdmos1ParamTemp = 8,
    kVdmos1ParamThermalFirst = 9,
    kVdmos1ParamLast = 25,
};

template <class T> using Vdmos1RealField = RealParamField<VDMOS1model<T>, typename T::Real>;

// Returns a reference to the static array itself, so its length stays part of the type and the
// caller passes no count.
template <class T> const auto& Vdmos1ModelFields() {
    using M = VDMOS1model<T>;
    // One row per id, so aliases such as vto and vt0 (both 104) end up in the same member. Rows
    // with kNoGivenBit leave no mark of having been set; set-up judges nbv, ibv and subthres by
    // their value instead. tnom is converted on the way in, 27 becoming 300.15, and bv is stored
    // without its sign.
    static constexpr Vdmos1RealField<T> kFields[] = {
        {116, &M::l, kVdmos1LGiven},
        {117, &M::w, kVdmos1WGiven},
        {118, &M::rg, kVdmos1RgGiven},
        {120, &M::rds, kVdmos1RdsGiven},
        {104, &M::vto, kVdmos1VtoGiven},
        {105, &M::kp, kVdmos1KpGiven},
        {167, &M::bex, kVdmos1BexGiven},
        {168, &M::vtotc, kVdmos1VtotcGiven},
        {106, &M::phi, kVdmos1PhiGiven},
        {107, &M::lambda, kVdmos1LambdaGiven},
        {108, &M::rd, kVdmos1RdGiven},
        {109, &M::rs, kVdmos1RsGiven},
        {111, &M::cgso, kVdmos1CgsoGiven},
        {128, &M::cgdmin, kVdmos1CgdminGiven},
        {129, &M::cgdmax, kVdmos1CgdmaxGiven},
        {130, &M::a, kVdmos1AGiven},
        {110, &M::is, kVdmos1IsGiven},
        {119, &M::rb, kVdmos1RbGiven},
        {121, &M::n, kVdmos1NGiven},
        {123, &M::cjo, kVdmos1CjoGiven},
        {124, &M::vj, kVdmos1VjGiven},
        {125, &M::m, kVdmos1MjGiven},
        {112, &M::fc, kVdmos1FcGiven},
        {122, &M::tt, kVdmos1TtGiven},
        {126, &M::eg, kVdmos1EgGiven},
        {127, &M::xti, kVdmos1XtiGiven},
        {113, &M::tnom, kVdmos1TnomGiven, ParamStore::Celsius},
        {114, &M::kf, kVdmos1KfGiven},
        {115, &M::af, kVdmos1AfGiven},
        {131, &M::vds, kVdmos1VdsGiven},
        {140, &M::mtriode, kVdmos1MtriodeGiven},
        {141, &M::subthres, kNoGivenBit},
        {142, &M::ksubthres, kNoGivenBit},
        {169, &M::tksubthres1, kNoGivenBit},
        {170, &M::tksubthres2, kNoGivenBit},
        {143, &M::bv, kNoGivenBit, ParamStore::Absolute},
        {144, &M::ibv, kNoGivenBit},
        {145, &M::nbv, kNoGivenBit},
        {146, &M::theta, kNoGivenBit},
        {149, &M::gdsnoi, kVdmos1GdsnoiGiven},
        {171, &M::trd1, kNoGivenBit},
        {172, &M::trs1, kNoGivenBit},
        {173, &M::trg1, kNoGivenBit},
        {174, &M::trb1, kNoGivenBit},
        {175, &M::trd2, kNoGivenBit},
        {176, &M::trs2, kNoGivenBit},
        {177, &M::trg2, kNoGivenBit},
        {178, &M::trb2, kNoGivenBit},
    };
    return kFields;
}

// The thermal ids have no rows here, which is why VDMOS1param must take them before it consults
// this table. The ic list shares members and given bits with icvds and icvgs, drain-source value
// first: ic = 10, 5 puts 10 in icVDS and 5 in icVGS, and whichever parameter is set last wins.
template <class T>
constexpr InstanceParamRow<&VDMOS1instance<T>::given> kVdmos1InstanceRows[] = {
    {kVdmos1ParamW, &VDMOS1instance<T>::w, kVdmos1WGivenFlag},
    {kVdmos1ParamL, &VDMOS1instance<T>::l, kVdmos1LGivenFlag},
    {kVdmos1ParamM, &VDMOS1instance<T>::m, kVdmos1MGivenFlag},
    // The flag's presence turns the device off, whatever value it carries.
    {kVdmos1ParamOff, ParamRowKind::Presence, kVdmos1Off},
    {kVdmos1ParamIcVds, &VDMOS1instance<T>::icVDS, kVdmos1IcVdsGivenFlag},
    {kVdmos1ParamIcVgs, &VDMOS1instance<T>::icVGS, kVdmos1IcVgsGivenFlag},
    {kVdmos1ParamTemp, &VDMOS1instance<T>::temp, kVdmos1TempGivenFlag, ParamStore::Celsius},
    {kVdmos1ParamIc,
     {&VDMOS1instance<T>::icVDS, &VDMOS1instance<T>::icVGS},
     {kVdmos1IcVdsGivenFlag, kVdmos1IcVgsGivenFlag},
     2},
};

} // namespace

// Stores one instance parameter and returns a status, 0 for success. The instance must really be a
// VDMOS1instance of the same number type, because the cast does not check it.
template <class T>
std::uint32_t VDMOS1param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                          GENinstance* instance) {
    auto& here = static_cast<VDMOS1instance<T>&>(*instance);
    if (id >= kVdmos1ParamThermalFirst && id <= kVdmos1ParamLast) {
        const std::uint32_t k = id - kVdmos1ParamThermalFirst;
        here.thermal[k] = AsReal(*value);
        // Given bits 0 to 16 mirror the array index. For r1, id 14 gives k = 5 and marks bit 5;
        // for c6, id 25 gives k = 16 and marks bit 16. Bit 17 is kVdmos1InternalDevice, so an
        // eighteenth thermal value would collide with that flag.
        here.Mark(kVdmos1ThermalGivenFirst << k);
        return 0;
    }
    return SetParamByRows(here, kVdmos1InstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t VDMOS1mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<VDMOS1model<T>&>(*generic);
    // The default case at the end accepts whatever is left over, so this test is what rejects
    // unknown ids; it does so before anything is written.
    if (id < kVdmos1ModelParamFirst || id > kVdmos1ModelParamLast) return 5;
    // A nonzero result is not passed on as an error: the id is then tried against the thermal
    // range and the switch.
    if (StoreParamById(model, Vdmos1ModelFields<T>(), id, *value) == 0) return 0;
    if (id >= kVdmos1ModelParamTambient && id <= kVdmos1ModelParamThermalLast) {
        model.thermal[id - kVdmos1ModelParamTambient] = AsReal(*value);
        // Only tambient leaves a given bit in the model. For the other sixteen, such as rthetaja
        // (id 151, index 1), the stored number is all that remains.
        if (id == kVdmos1ModelParamTambient) model.SetGiven(kVdmos1TambientGiven);
        return 0;
    }
    switch (id) {
    // The polarity flags count by presence, their value is not read, and a later one overrides an
    // earlier one. The given bit keeps set-up from putting the type back to 1, which matters for
    // the p-channel case.
    case kVdmos1ModelParamN:
        model.type = 1;
        model.SetGiven(kVdmos1TypeGiven);
        return 0;
    case kVdmos1ModelParamP:
        model.type = -1;
        model.SetGiven(kVdmos1TypeGiven);
        return 0;
    // Presence alone sets this flag; unlike noiseless, a value of 0 does not clear it.
    case kVdmos1ModelParamOneway:
        model.SetGiven(kVdmos1OnewayFlag);
        return 0;
    // Here the value counts, so a later noiseless = 0 undoes an earlier setting. ClearFlag
    // subtracts 32 from the bit number and therefore fits only bits of the flag byte, such as this
    // one at 34.
    case kVdmos1ModelParamNoiseless:
        if (AsInteger(*value) != 0)
            model.SetGiven(kVdmos1NoiselessFlag);
        else
            model.ClearFlag(kVdmos1NoiselessFlag);
        return 0;
    // An integer member has no place in the table of real fields. Without the given bit set-up
    // would replace the chosen nlev by 2.
    case kVdmos1ModelParamNlev:
        model.nlev = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kVdmos1NlevGiven);
        return 0;
    // The vdmos flag leaves the polarity alone, so a model with no channel flag becomes n-channel
    // in set-up.
    default:
        // vdmos, ron, qg, mfg, lmin, lmax, wmin and wmax are read and ignored.
        return 0;
    }
}

// The setters are templates defined in this source file, so other translation units link to the
// instantiations made here; a further number type needs its own line below.
#define TARVEX_VDMOS1_PARAMS(T)                                                                              \
    template std::uint32_t VDMOS1param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,             \
                                          GENinstance*);                                                     \
    template std::uint32_t VDMOS1mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,            \
                                           GENmodel*);
TARVEX_VDMOS1_PARAMS(solver_traits::Binary64T)
TARVEX_VDMOS1_PARAMS(solver_traits::Binary80T)
#undef TARVEX_VDMOS1_PARAMS

} // namespace tarvex
