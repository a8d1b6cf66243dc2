// Stand-in until this group is built: it answers as for a circuit without diodes.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/param_value_type.h"


namespace tarvex {

const ParameterRow DIOinstanceParams[10] = {
    {L"off", 3, kParamFlag},
    {L"temp", 10, kParamReal},
    {L"ic", 2, kParamReal},
    {L"area", 1, kParamReal},
    {L"rpar", 12, kParamReal},
    {L"m", 13, kParamReal},
    {L"mfact", 13, kParamReal},
    {L"mfactor", 13, kParamReal},
    {L"n", 14, kParamReal},
    {L"perim", 15, kParamReal},
};
// Rows that share an id are aliases.
const ParameterRow DIOmodelParams[64] = {
    {L"is", 101, kParamReal},
    {L"leakage", 141, kParamReal},
    {L"ron", 102, kParamReal},
    {L"roff", 103, kParamReal},
    {L"vfwd", 104, kParamReal},
    {L"vrev", 105, kParamReal},
    {L"rrev", 106, kParamReal},
    {L"tnom", 119, kParamReal},
    {L"tref", 119, kParamReal},
    {L"t_measured", 119, kParamReal},
    {L"t_abs", 120, kParamReal},
    {L"t_rel_local", 121, kParamReal},
    {L"t_rel_gobal", 122, kParamReal},
    {L"rs", 107, kParamReal},
    {L"n", 108, kParamReal},
    {L"tt", 109, kParamReal},
    {L"cjo", 110, kParamReal},
    {L"cj0", 110, kParamReal},
    {L"cj", 110, kParamReal},
    {L"vj", 111, kParamReal},
    {L"m", 112, kParamReal},
    {L"mj", 112, kParamReal},
    {L"eg", 113, kParamReal},
    {L"xti", 114, kParamReal},
    {L"kf", 123, kParamReal},
    {L"af", 124, kParamReal},
    {L"fc", 115, kParamReal},
    {L"bv", 116, kParamReal},
    {L"vb", 116, kParamReal},
    {L"ibv", 117, kParamReal},
    {L"d", 118, kParamFlag},
    {L"isr", 125, kParamReal},
    {L"nr", 126, kParamReal},
    {L"ikf", 127, kParamReal},
    {L"ik", 127, kParamReal},
    {L"nbv", 128, kParamReal},
    {L"ibvl", 142, kParamReal},
    {L"nbvl", 143, kParamReal},
    {L"tbv1", 129, kParamReal},
    {L"tbv2", 130, kParamReal},
    {L"tikf", 131, kParamReal},
    {L"trs1", 132, kParamReal},
    {L"trs2", 133, kParamReal},
    {L"vpk", 134, kParamReal},
    {L"ipk", 135, kParamReal},
    {L"iave", 136, kParamReal},
    {L"irms", 137, kParamReal},
    {L"diss", 138, kParamReal},
    {L"mfg", 139, kParamString},
    {L"type", 140, kParamString},
    {L"noiseless", 144, kParamFlag},
    {L"ilimit", 145, kParamReal},
    {L"revilimit", 146, kParamReal},
    {L"epsilon", 167, kParamReal},
    {L"revepsilon", 168, kParamReal},
    {L"vp", 169, kParamReal},
    {L"perim", 170, kParamReal},
    {L"isw", 171, kParamReal},
    {L"ns", 172, kParamReal},
    {L"rsw", 173, kParamReal},
    {L"cjsw", 174, kParamReal},
    {L"vjsw", 175, kParamReal},
    {L"mjsw", 176, kParamReal},
    {L"fcs", 177, kParamReal},
};
bool IsAllowedModelType(std::uint32_t, const std::uint32_t*) { return false; }
void AddRatingWarning(SolverGlobalsCommon&, std::wstring_view, std::wstring_view, double, double) {}

template <class T>
std::uint32_t DIOparam(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*) { return 5; }
template <class T>
std::uint32_t DIOmParam(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*) { return 5; }
template <class T> bool DIOneedsOP(CKTcircuit<T>*) { return false; }

#define TARVEX_DIO_STANDIN(T) \
    template std::uint32_t DIOparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t DIOmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*); \
    template bool DIOneedsOP<T>(CKTcircuit<T>*);
TARVEX_DIO_STANDIN(solver_traits::Binary64T)
TARVEX_DIO_STANDIN(solver_traits::Binary80T)
#undef TARVEX_DIO_STANDIN

} // namespace tarvex
