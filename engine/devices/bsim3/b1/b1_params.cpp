// The BSIM1 model parameter table and its setter.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

const ParameterRow B1modelParams[kB1ModelParamCount] = {
    {L"vfb", 101, kParamReal}, {L"lvfb", 102, kParamReal}, {L"wvfb", 103, kParamReal}, {L"phi", 104, kParamReal},
    {L"lphi", 105, kParamReal}, {L"wphi", 106, kParamReal}, {L"k1", 107, kParamReal}, {L"lk1", 108, kParamReal},
    {L"wk1", 109, kParamReal}, {L"k2", 110, kParamReal}, {L"lk2", 111, kParamReal}, {L"wk2", 112, kParamReal},
    {L"eta", 113, kParamReal}, {L"leta", 114, kParamReal}, {L"weta", 115, kParamReal}, {L"x2e", 116, kParamReal},
    {L"lx2e", 117, kParamReal}, {L"wx2e", 118, kParamReal}, {L"x3e", 119, kParamReal}, {L"lx3e", 120, kParamReal},
    {L"wx3e", 121, kParamReal}, {L"dl", 122, kParamReal}, {L"dw", 123, kParamReal}, {L"muz", 124, kParamReal},
    {L"x2mz", 125, kParamReal}, {L"lx2mz", 126, kParamReal}, {L"wx2mz", 127, kParamReal},
    {L"mus", 128, kParamReal}, {L"lmus", 129, kParamReal}, {L"wmus", 130, kParamReal}, {L"x2ms", 131, kParamReal},
    {L"lx2ms", 132, kParamReal}, {L"wx2ms", 133, kParamReal}, {L"x3ms", 134, kParamReal},
    {L"lx3ms", 135, kParamReal}, {L"wx3ms", 136, kParamReal}, {L"u0", 137, kParamReal}, {L"lu0", 138, kParamReal},
    {L"wu0", 139, kParamReal}, {L"x2u0", 140, kParamReal}, {L"lx2u0", 141, kParamReal},
    {L"wx2u0", 142, kParamReal}, {L"u1", 143, kParamReal}, {L"lu1", 144, kParamReal}, {L"wu1", 145, kParamReal},
    {L"x2u1", 146, kParamReal}, {L"lx2u1", 147, kParamReal}, {L"wx2u1", 148, kParamReal},
    {L"x3u1", 149, kParamReal}, {L"lx3u1", 150, kParamReal}, {L"wx3u1", 151, kParamReal}, {L"n0", 152, kParamReal},
    {L"ln0", 153, kParamReal}, {L"wn0", 154, kParamReal}, {L"nb", 155, kParamReal}, {L"lnb", 156, kParamReal},
    {L"wnb", 157, kParamReal}, {L"nd", 158, kParamReal}, {L"lnd", 159, kParamReal}, {L"wnd", 160, kParamReal},
    {L"tox", 161, kParamReal}, {L"temp", 162, kParamReal}, {L"vdd", 163, kParamReal}, {L"cgso", 164, kParamReal},
    {L"cgdo", 165, kParamReal}, {L"cgbo", 166, kParamReal}, {L"xpart", 167, kParamReal}, {L"rsh", 168, kParamReal},
    {L"js", 169, kParamReal}, {L"pb", 170, kParamReal}, {L"mj", 171, kParamReal}, {L"pbsw", 172, kParamReal},
    {L"mjsw", 173, kParamReal}, {L"cj", 174, kParamReal}, {L"cjsw", 175, kParamReal}, {L"wdf", 176, kParamReal},
    {L"dell", 177, kParamReal}, {L"nmos", 178, kParamFlag}, {L"pmos", 179, kParamFlag}, {L"lmin", 180, kParamReal},
    {L"lmax", 181, kParamReal}, {L"wmin", 182, kParamReal}, {L"wmax", 183, kParamReal},
};

template <class T>
std::uint32_t B1mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    return Bsim12SetModelParam<T>(static_cast<B1model<T>&>(*model), id, *value);
}

#define TARVEX_B1_PARAMS(T)                                                                                  \
    template std::uint32_t B1mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_B1_PARAMS(solver_traits::Binary64T)
TARVEX_B1_PARAMS(solver_traits::Binary80T)
#undef TARVEX_B1_PARAMS

} // namespace tarvex
