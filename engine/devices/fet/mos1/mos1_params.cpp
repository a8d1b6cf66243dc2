// The model parameter table and setter of the level 1 MOSFET (its instance
// parameters are the family's). The setters only store
// values and given bits; defaults belong to set-up and the temperature slot.
// Temperatures arrive in degrees Celsius and are kept in kelvin; the two
// temperature offsets stay as given.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

// Rows that share an id are aliases.
const ParameterRow MOS1modelParams[67] = {
    {L"l", 136, kParamReal},       {L"w", 137, kParamReal},           {L"ad", 138, kParamReal},
    {L"as", 139, kParamReal},      {L"pd", 140, kParamReal},          {L"ps", 141, kParamReal},
    {L"nrd", 142, kParamReal},     {L"nrs", 143, kParamReal},         {L"nrg", 148, kParamReal},
    {L"nrb", 149, kParamReal},     {L"rg", 144, kParamReal},          {L"rb", 145, kParamReal},
    {L"rds", 146, kParamReal},     {L"n", 147, kParamReal},           {L"tt", 150, kParamReal},
    {L"vto", 101, kParamReal},     {L"vt0", 101, kParamReal},         {L"kp", 102, kParamReal},
    {L"gamma", 103, kParamReal},   {L"k1", 163, kParamReal},          {L"phi", 104, kParamReal},
    {L"lambda", 105, kParamReal},  {L"rd", 106, kParamReal},          {L"rs", 107, kParamReal},
    {L"cbd", 108, kParamReal},     {L"cbs", 109, kParamReal},         {L"is", 110, kParamReal},
    {L"pb", 111, kParamReal},      {L"cgso", 112, kParamReal},        {L"cgdo", 113, kParamReal},
    {L"cgbo", 114, kParamReal},    {L"rsh", 122, kParamReal},         {L"cj", 115, kParamReal},
    {L"mj", 116, kParamReal},      {L"cjsw", 117, kParamReal},        {L"mjsw", 118, kParamReal},
    {L"js", 119, kParamReal},      {L"tox", 120, kParamReal},         {L"ld", 121, kParamReal},
    {L"wd", 151, kParamReal},      {L"u0", 123, kParamReal},          {L"uo", 123, kParamReal},
    {L"fc", 124, kParamReal},      {L"nmos", 128, kParamFlag},        {L"pmos", 129, kParamFlag},
    {L"nsub", 125, kParamReal},    {L"tpg", 126, kParamInteger},      {L"nss", 127, kParamReal},
    {L"tnom", 130, kParamReal},    {L"tref", 130, kParamReal},        {L"t_measured", 130, kParamReal},
    {L"t_abs", 131, kParamReal},   {L"t_rel_local", 132, kParamReal}, {L"t_rel_gobal", 133, kParamReal},
    {L"kf", 134, kParamReal},      {L"af", 135, kParamReal},          {L"lmin", 152, kParamReal},
    {L"lmax", 153, kParamReal},    {L"wmin", 154, kParamReal},        {L"wmax", 155, kParamReal},
    {L"nlev", 156, kParamInteger}, {L"gdsnoi", 157, kParamReal},      {L"jssw", 158, kParamReal},
    {L"vds", 159, kParamReal},     {L"ron", 160, kParamReal},         {L"qg", 161, kParamReal},
    {L"mfg", 162, kParamString},
};

namespace {

constexpr std::uint32_t kMos1ModelParamFirst = 101;
constexpr std::uint32_t kMos1ModelParamLast = 163;

// Ids that are not plain reals: lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored.
constexpr MosModelIdRole kMos1ModelRoles[] = {
    {128, MosModelRole::Nmos},    {129, MosModelRole::Pmos},    {126, MosModelRole::Tpg},
    {130, MosModelRole::Tnom},    {131, MosModelRole::Tabs},    {156, MosModelRole::Nlev},
    {152, MosModelRole::Ignored}, {153, MosModelRole::Ignored}, {154, MosModelRole::Ignored},
    {155, MosModelRole::Ignored}, {159, MosModelRole::Ignored}, {160, MosModelRole::Ignored},
    {161, MosModelRole::Ignored}, {162, MosModelRole::Ignored},
};

// A real model parameter: its id, the field it fills and its given bit.
template <class T> using Mos1RealField = RealParamField<MOS1model<T>, typename T::Real>;

template <class T> const Mos1RealField<T>* FindMos1RealField(std::uint32_t id) {
    using M = MOS1model<T>;
    static constexpr Mos1RealField<T> kFields[] = {
        {101, &M::vto, kMosVtoGiven},
        {102, &M::kp, kMosKpGiven},
        {103, &M::gamma, kMosGammaGiven},
        {104, &M::phi, kMosPhiGiven},
        {105, &M::lambda, kMosLambdaGiven},
        {106, &M::rd, kMosRdGiven},
        {107, &M::rs, kMosRsGiven},
        {108, &M::cbd, kMosCbdGiven},
        {109, &M::cbs, kMosCbsGiven},
        {110, &M::is, kMosIsGiven},
        {111, &M::pb, kMosPbGiven},
        {112, &M::cgso, kMosCgsoGiven},
        {113, &M::cgdo, kMosCgdoGiven},
        {114, &M::cgbo, kMosCgboGiven},
        {115, &M::cj, kMosCjGiven},
        {116, &M::mj, kMosMjGiven},
        {117, &M::cjsw, kMosCjswGiven},
        {118, &M::mjsw, kMosMjswGiven},
        {119, &M::js, kMosJsGiven},
        {120, &M::tox, kMosToxGiven},
        {121, &M::ld, kMosLdGiven},
        {122, &M::rsh, kMosRshGiven},
        {123, &M::u0, kMosU0Given},
        {124, &M::fc, kMosFcGiven},
        {125, &M::nsub, kMosNsubGiven},
        {127, &M::nss, kMosNssGiven},
        {132, &M::tRelLocal, kMosTrelLocalGiven},
        {133, &M::tRelGlobal, kMosTrelGlobalGiven},
        {134, &M::kf, kMosKfGiven},
        {135, &M::af, kMosAfGiven},
        {136, &M::defL, kMosDefLGiven},
        {137, &M::defW, kMosDefWGiven},
        {138, &M::defAD, kMosDefAdGiven},
        {139, &M::defAS, kMosDefAsGiven},
        {140, &M::defPD, kMosDefPdGiven},
        {141, &M::defPS, kMosDefPsGiven},
        {142, &M::defNRD, kMosDefNrdGiven},
        {143, &M::defNRS, kMosDefNrsGiven},
        {144, &M::rg, kMosRgGiven},
        {145, &M::rb, kMosRbGiven},
        {146, &M::rds, kMosRdsGiven},
        {147, &M::n, kMosNGiven},
        {148, &M::defNRG, kMosDefNrgGiven},
        {149, &M::defNRB, kMosDefNrbGiven},
        {150, &M::tt, kMosTtGiven},
        {151, &M::wd, kMosWdGiven},
        {157, &M::gdsnoi, kMosGdsnoiGiven},
        {158, &M::jssw, kMosJsswGiven},
        {163, &M::k1, kMosK1Given},
    };
    return FindParamField(kFields, id);
}

} // namespace

template <class T>
std::uint32_t MOS1mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<MOS1model<T>&>(*generic);
    if (id < kMos1ModelParamFirst || id > kMos1ModelParamLast) return 5;
    if (const Mos1RealField<T>* f = FindMos1RealField<T>(id)) {
        StoreParamField(model, *f, AsReal(*value));
        return 0;
    }
    if (const MosModelIdRole* r = MOSfindModelRole(kMos1ModelRoles, id)) return MOSstoreModelRole(model, r->role, value);
    return 5;
}

#define TARVEX_MOS1_PARAMS(T)                                                                                \
    template std::uint32_t MOS1mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_MOS1_PARAMS(solver_traits::Binary64T)
TARVEX_MOS1_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MOS1_PARAMS

} // namespace tarvex
