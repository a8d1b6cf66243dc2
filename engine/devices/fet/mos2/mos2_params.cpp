// The model parameter table and setter of the level 2 MOSFET (its instance
// parameters are the family's). The setter only stores values and given bits;
// defaults belong to set-up and the temperature slot. utra is read and
// ignored with a notice each time it is set.
#include "engine/core/run_log.h"
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Rows that share an id are aliases.
const ParameterRow MOS2modelParams[74] = {
    {L"l", 143, kParamReal},       {L"w", 144, kParamReal},      {L"ad", 145, kParamReal},
    {L"as", 146, kParamReal},      {L"pd", 147, kParamReal},     {L"ps", 148, kParamReal},
    {L"nrd", 149, kParamReal},     {L"nrs", 150, kParamReal},    {L"nrg", 151, kParamReal},
    {L"nrb", 152, kParamReal},     {L"rg", 153, kParamReal},     {L"rb", 154, kParamReal},
    {L"rds", 155, kParamReal},     {L"n", 156, kParamReal},      {L"tt", 157, kParamReal},
    {L"vto", 101, kParamReal},     {L"vt0", 101, kParamReal},    {L"kp", 102, kParamReal},
    {L"gamma", 103, kParamReal},   {L"k1", 173, kParamReal},     {L"phi", 104, kParamReal},
    {L"lambda", 105, kParamReal},  {L"rd", 106, kParamReal},     {L"rs", 107, kParamReal},
    {L"cbd", 108, kParamReal},     {L"cbs", 109, kParamReal},    {L"is", 110, kParamReal},
    {L"pb", 111, kParamReal},      {L"pbsw", 172, kParamReal},   {L"cgso", 112, kParamReal},
    {L"cgdo", 113, kParamReal},    {L"cgbo", 114, kParamReal},   {L"rsh", 122, kParamReal},
    {L"cj", 115, kParamReal},      {L"mj", 116, kParamReal},     {L"cjsw", 117, kParamReal},
    {L"mjsw", 118, kParamReal},    {L"js", 119, kParamReal},     {L"tox", 120, kParamReal},
    {L"ld", 121, kParamReal},      {L"wd", 160, kParamReal},     {L"dw", 160, kParamReal},
    {L"u0", 123, kParamReal},      {L"uo", 123, kParamReal},     {L"fc", 124, kParamReal},
    {L"nmos", 135, kParamFlag},    {L"pmos", 136, kParamFlag},   {L"nsub", 125, kParamReal},
    {L"tpg", 126, kParamInteger},  {L"nss", 127, kParamReal},    {L"delta", 129, kParamReal},
    {L"uexp", 130, kParamReal},    {L"ucrit", 134, kParamReal},  {L"vmax", 131, kParamReal},
    {L"xj", 132, kParamReal},      {L"neff", 133, kParamReal},   {L"nfs", 128, kParamReal},
    {L"tnom", 137, kParamReal},    {L"tref", 137, kParamReal},   {L"kf", 141, kParamReal},
    {L"af", 142, kParamReal},      {L"utra", 158, kParamReal},   {L"xqc", 159, kParamReal},
    {L"lmin", 161, kParamReal},    {L"lmax", 162, kParamReal},   {L"wmin", 163, kParamReal},
    {L"wmax", 164, kParamReal},    {L"nlev", 165, kParamInteger}, {L"gdsnoi", 166, kParamReal},
    {L"jssw", 167, kParamReal},    {L"vds", 168, kParamReal},    {L"ron", 169, kParamReal},
    {L"qg", 170, kParamReal},      {L"mfg", 171, kParamString},
};

namespace {

constexpr std::uint32_t kMos2ModelParamFirst = 101;
constexpr std::uint32_t kMos2ModelParamLast = 173;
constexpr std::uint32_t kMos2ModelParamUtra = 158;

// Ids that are not plain reals: xqc, lmin, lmax, wmin, wmax, vds, ron, qg and mfg are read and ignored.
constexpr MosModelIdRole kMos2ModelRoles[] = {
    {135, MosModelRole::Nmos},    {136, MosModelRole::Pmos},    {126, MosModelRole::Tpg},
    {137, MosModelRole::Tnom},    {165, MosModelRole::Nlev},    {159, MosModelRole::Ignored},
    {161, MosModelRole::Ignored}, {162, MosModelRole::Ignored}, {163, MosModelRole::Ignored},
    {164, MosModelRole::Ignored}, {168, MosModelRole::Ignored}, {169, MosModelRole::Ignored},
    {170, MosModelRole::Ignored}, {171, MosModelRole::Ignored},
};

template <class T> using Mos2RealField = RealParamField<MOS2model<T>, typename T::Real>;

template <class T> const Mos2RealField<T>* FindMos2RealField(std::uint32_t id) {
    using M = MOS2model<T>;
    static constexpr Mos2RealField<T> kFields[] = {
        {101, &M::vto, kMosVtoGiven},       {102, &M::kp, kMosKpGiven},         {103, &M::gamma, kMosGammaGiven},
        {104, &M::phi, kMosPhiGiven},       {105, &M::lambda, kMosLambdaGiven}, {106, &M::rd, kMosRdGiven},
        {107, &M::rs, kMosRsGiven},         {108, &M::cbd, kMosCbdGiven},       {109, &M::cbs, kMosCbsGiven},
        {110, &M::is, kMosIsGiven},         {111, &M::pb, kMosPbGiven},         {112, &M::cgso, kMosCgsoGiven},
        {113, &M::cgdo, kMosCgdoGiven},     {114, &M::cgbo, kMosCgboGiven},     {115, &M::cj, kMosCjGiven},
        {116, &M::mj, kMosMjGiven},         {117, &M::cjsw, kMosCjswGiven},     {118, &M::mjsw, kMosMjswGiven},
        {119, &M::js, kMosJsGiven},         {120, &M::tox, kMosToxGiven},       {121, &M::ld, kMosLdGiven},
        {122, &M::rsh, kMosRshGiven},       {123, &M::u0, kMosU0Given},         {124, &M::fc, kMosFcGiven},
        {125, &M::nsub, kMosNsubGiven},     {127, &M::nss, kMosNssGiven},       {128, &M::nfs, kMosNfsGiven},
        {129, &M::delta, kMosDeltaGiven},   {130, &M::uexp, kMosUexpGiven},     {131, &M::vmax, kMosVmaxGiven},
        {132, &M::xj, kMosXjGiven},         {133, &M::neff, kMosNeffGiven},     {134, &M::ucrit, kMosUcritGiven},
        {141, &M::kf, kMosKfGiven},         {142, &M::af, kMosAfGiven},         {143, &M::defL, kMosDefLGiven},
        {144, &M::defW, kMosDefWGiven},     {145, &M::defAD, kMosDefAdGiven},   {146, &M::defAS, kMosDefAsGiven},
        {147, &M::defPD, kMosDefPdGiven},   {148, &M::defPS, kMosDefPsGiven},   {149, &M::defNRD, kMosDefNrdGiven},
        {150, &M::defNRS, kMosDefNrsGiven}, {151, &M::defNRG, kMosDefNrgGiven}, {152, &M::defNRB, kMosDefNrbGiven},
        {153, &M::rg, kMosRgGiven},         {154, &M::rb, kMosRbGiven},         {155, &M::rds, kMosRdsGiven},
        {156, &M::n, kMosNGiven},           {157, &M::tt, kMosTtGiven},         {160, &M::wd, kMosWdGiven},
        {166, &M::gdsnoi, kMosGdsnoiGiven}, {167, &M::jssw, kMosJsswGiven},     {172, &M::pbsw, kMosPbswGiven},
        {173, &M::k1, kMosK1Given},
    };
    return FindParamField(kFields, id);
}

} // namespace

template <class T>
std::uint32_t MOS2mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<MOS2model<T>&>(*generic);
    if (id < kMos2ModelParamFirst || id > kMos2ModelParamLast) return 5;
    if (const Mos2RealField<T>* f = FindMos2RealField<T>(id)) {
        StoreParamField(model, *f, AsReal(*value));
        return 0;
    }
    if (id == kMos2ModelParamUtra) {
        LogWrite(g, L"Ignoring MOS2 model parameter UTRA\n");
        return 0;
    }
    if (const MosModelIdRole* r = MOSfindModelRole(kMos2ModelRoles, id)) return MOSstoreModelRole(model, r->role, value);
    return 5;
}

#define TARVEX_MOS2_PARAMS(T)                                                                                \
    template std::uint32_t MOS2mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_MOS2_PARAMS(solver_traits::Binary64T)
TARVEX_MOS2_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MOS2_PARAMS

} // namespace tarvex
