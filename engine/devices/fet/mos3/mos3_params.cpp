// The model parameter table and setter of the level 3 MOSFET (its instance
// parameters are the family's). The setter only stores values and given bits;
// defaults belong to set-up and the temperature slot. xd, alpha and
// input_delta are derived values that a card cannot set.
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

// Rows that share an id are aliases.
const ParameterRow MOS3modelParams[77] = {
    {L"l", 147, kParamReal},           {L"w", 148, kParamReal},          {L"ad", 149, kParamReal},
    {L"as", 150, kParamReal},          {L"pd", 151, kParamReal},         {L"ps", 152, kParamReal},
    {L"nrd", 153, kParamReal},         {L"nrs", 154, kParamReal},        {L"nrg", 155, kParamReal},
    {L"nrb", 156, kParamReal},         {L"rg", 157, kParamReal},         {L"rb", 158, kParamReal},
    {L"rds", 159, kParamReal},         {L"n", 160, kParamReal},          {L"tt", 161, kParamReal},
    {L"nmos", 133, kParamFlag},        {L"pmos", 134, kParamFlag},       {L"vto", 101, kParamReal},
    {L"vt0", 101, kParamReal},         {L"kp", 102, kParamReal},         {L"gamma", 103, kParamReal},
    {L"k1", 175, kParamReal},          {L"phi", 104, kParamReal},        {L"rd", 105, kParamReal},
    {L"rs", 106, kParamReal},          {L"cbd", 107, kParamReal},        {L"cbs", 108, kParamReal},
    {L"is", 109, kParamReal},          {L"pb", 110, kParamReal},         {L"cgso", 111, kParamReal},
    {L"cgdo", 112, kParamReal},        {L"cgbo", 113, kParamReal},       {L"rsh", 114, kParamReal},
    {L"cj", 115, kParamReal},          {L"mj", 116, kParamReal},         {L"cjsw", 117, kParamReal},
    {L"mjsw", 118, kParamReal},        {L"js", 119, kParamReal},         {L"tox", 120, kParamReal},
    {L"ld", 121, kParamReal},          {L"wd", 163, kParamReal},         {L"u0", 122, kParamReal},
    {L"uo", 122, kParamReal},          {L"fc", 123, kParamReal},         {L"nsub", 124, kParamReal},
    {L"tpg", 125, kParamInteger},      {L"nss", 126, kParamReal},        {L"vmax", 131, kParamReal},
    {L"xj", 135, kParamReal},          {L"nfs", 129, kParamReal},        {L"xd", 138, kParamReal},
    {L"alpha", 139, kParamReal},       {L"eta", 127, kParamReal},        {L"delta", 128, kParamReal},
    {L"input_delta", 140, kParamReal}, {L"theta", 130, kParamReal},      {L"kappa", 132, kParamReal},
    {L"tnom", 141, kParamReal},        {L"tref", 141, kParamReal},       {L"t_measured", 141, kParamReal},
    {L"t_abs", 142, kParamReal},       {L"t_rel_local", 143, kParamReal}, {L"t_rel_gobal", 144, kParamReal},
    {L"kf", 145, kParamReal},          {L"af", 146, kParamReal},         {L"xqc", 162, kParamReal},
    {L"lmin", 164, kParamReal},        {L"lmax", 165, kParamReal},       {L"wmin", 166, kParamReal},
    {L"wmax", 167, kParamReal},        {L"nlev", 168, kParamInteger},    {L"gdsnoi", 169, kParamReal},
    {L"jssw", 170, kParamReal},        {L"vds", 171, kParamReal},        {L"ron", 172, kParamReal},
    {L"qg", 173, kParamReal},          {L"mfg", 174, kParamString},
};

namespace {

constexpr std::uint32_t kMos3ModelParamFirst = 101;
constexpr std::uint32_t kMos3ModelParamLast = 175;

// Ids that are not plain reals: xqc, lmin, lmax, wmin, wmax, vds, ron, qg and
// mfg are read and ignored; xd, alpha and input_delta (138-140) have no role
// and are refused.
constexpr MosModelIdRole kMos3ModelRoles[] = {
    {133, MosModelRole::Nmos},    {134, MosModelRole::Pmos},    {125, MosModelRole::Tpg},
    {141, MosModelRole::Tnom},    {142, MosModelRole::Tabs},    {168, MosModelRole::Nlev},
    {162, MosModelRole::Ignored}, {164, MosModelRole::Ignored}, {165, MosModelRole::Ignored},
    {166, MosModelRole::Ignored}, {167, MosModelRole::Ignored}, {171, MosModelRole::Ignored},
    {172, MosModelRole::Ignored}, {173, MosModelRole::Ignored}, {174, MosModelRole::Ignored},
};

template <class T> using Mos3RealField = RealParamField<MOS3model<T>, typename T::Real>;

template <class T> const Mos3RealField<T>* FindMos3RealField(std::uint32_t id) {
    using M = MOS3model<T>;
    static constexpr Mos3RealField<T> kFields[] = {
        {101, &M::vto, kMosVtoGiven},       {102, &M::kp, kMosKpGiven},         {103, &M::gamma, kMosGammaGiven},
        {104, &M::phi, kMosPhiGiven},       {105, &M::rd, kMosRdGiven},         {106, &M::rs, kMosRsGiven},
        {107, &M::cbd, kMosCbdGiven},       {108, &M::cbs, kMosCbsGiven},       {109, &M::is, kMosIsGiven},
        {110, &M::pb, kMosPbGiven},         {111, &M::cgso, kMosCgsoGiven},     {112, &M::cgdo, kMosCgdoGiven},
        {113, &M::cgbo, kMosCgboGiven},     {114, &M::rsh, kMosRshGiven},       {115, &M::cj, kMosCjGiven},
        {116, &M::mj, kMosMjGiven},         {117, &M::cjsw, kMosCjswGiven},     {118, &M::mjsw, kMosMjswGiven},
        {119, &M::js, kMosJsGiven},         {120, &M::tox, kMosToxGiven},       {121, &M::ld, kMosLdGiven},
        {122, &M::u0, kMosU0Given},         {123, &M::fc, kMosFcGiven},         {124, &M::nsub, kMosNsubGiven},
        {126, &M::nss, kMosNssGiven},       {127, &M::eta, kMosEtaGiven},       {128, &M::delta, kMosDeltaGiven},
        {129, &M::nfs, kMosNfsGiven},       {130, &M::theta, kMosThetaGiven},   {131, &M::vmax, kMosVmaxGiven},
        {132, &M::kappa, kMosKappaGiven},   {135, &M::xj, kMosXjGiven},         {143, &M::tRelLocal, kMosTrelLocalGiven},
        {144, &M::tRelGlobal, kMosTrelGlobalGiven}, {145, &M::kf, kMosKfGiven}, {146, &M::af, kMosAfGiven},
        {147, &M::defL, kMosDefLGiven},     {148, &M::defW, kMosDefWGiven},     {149, &M::defAD, kMosDefAdGiven},
        {150, &M::defAS, kMosDefAsGiven},   {151, &M::defPD, kMosDefPdGiven},   {152, &M::defPS, kMosDefPsGiven},
        {153, &M::defNRD, kMosDefNrdGiven}, {154, &M::defNRS, kMosDefNrsGiven}, {155, &M::defNRG, kMosDefNrgGiven},
        {156, &M::defNRB, kMosDefNrbGiven}, {157, &M::rg, kMosRgGiven},         {158, &M::rb, kMosRbGiven},
        {159, &M::rds, kMosRdsGiven},       {160, &M::n, kMosNGiven},           {161, &M::tt, kMosTtGiven},
        {163, &M::wd, kMosWdGiven},         {169, &M::gdsnoi, kMosGdsnoiGiven}, {170, &M::jssw, kMosJsswGiven},
        {175, &M::k1, kMosK1Given},
    };
    return FindParamField(kFields, id);
}

} // namespace

template <class T>
std::uint32_t MOS3mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<MOS3model<T>&>(*generic);
    if (id < kMos3ModelParamFirst || id > kMos3ModelParamLast) return 5;
    if (const Mos3RealField<T>* f = FindMos3RealField<T>(id)) {
        StoreParamField(model, *f, AsReal(*value));
        return 0;
    }
    if (const MosModelIdRole* r = MOSfindModelRole(kMos3ModelRoles, id)) return MOSstoreModelRole(model, r->role, value);
    return 5;
}

#define TARVEX_MOS3_PARAMS(T)                                                                                \
    template std::uint32_t MOS3mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_MOS3_PARAMS(solver_traits::Binary64T)
TARVEX_MOS3_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MOS3_PARAMS

} // namespace tarvex
