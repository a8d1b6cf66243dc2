// The BSIM2 model parameter table and its setter: a model parameter is kept
// by its id, xpart also as the channel-charge partition flag.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_params.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

const ParameterRow B2modelParams[kB2ModelParamCount] = {
    {L"vfb", 101, kParamReal}, {L"lvfb", 102, kParamReal}, {L"wvfb", 103, kParamReal}, {L"phi", 104, kParamReal},
    {L"lphi", 105, kParamReal}, {L"wphi", 106, kParamReal}, {L"k1", 107, kParamReal}, {L"lk1", 108, kParamReal},
    {L"wk1", 109, kParamReal}, {L"k2", 110, kParamReal}, {L"lk2", 111, kParamReal}, {L"wk2", 112, kParamReal},
    {L"eta0", 113, kParamReal}, {L"leta0", 114, kParamReal}, {L"weta0", 115, kParamReal},
    {L"etab", 116, kParamReal}, {L"letab", 117, kParamReal}, {L"wetab", 118, kParamReal}, {L"dl", 119, kParamReal},
    {L"dw", 120, kParamReal}, {L"mu0", 121, kParamReal}, {L"mu0b", 122, kParamReal}, {L"lmu0b", 123, kParamReal},
    {L"wmu0b", 124, kParamReal}, {L"mus0", 125, kParamReal}, {L"lmus0", 126, kParamReal},
    {L"wmus0", 127, kParamReal}, {L"musb", 128, kParamReal}, {L"lmusb", 129, kParamReal},
    {L"wmusb", 130, kParamReal}, {L"mu20", 131, kParamReal}, {L"lmu20", 132, kParamReal},
    {L"wmu20", 133, kParamReal}, {L"mu2b", 134, kParamReal}, {L"lmu2b", 135, kParamReal},
    {L"wmu2b", 136, kParamReal}, {L"mu2g", 137, kParamReal}, {L"lmu2g", 138, kParamReal},
    {L"wmu2g", 139, kParamReal}, {L"mu30", 140, kParamReal}, {L"lmu30", 141, kParamReal},
    {L"wmu30", 142, kParamReal}, {L"mu3b", 143, kParamReal}, {L"lmu3b", 144, kParamReal},
    {L"wmu3b", 145, kParamReal}, {L"mu3g", 146, kParamReal}, {L"lmu3g", 147, kParamReal},
    {L"wmu3g", 148, kParamReal}, {L"mu40", 149, kParamReal}, {L"lmu40", 150, kParamReal},
    {L"wmu40", 151, kParamReal}, {L"mu4b", 152, kParamReal}, {L"lmu4b", 153, kParamReal},
    {L"wmu4b", 154, kParamReal}, {L"mu4g", 155, kParamReal}, {L"lmu4g", 156, kParamReal},
    {L"wmu4g", 157, kParamReal}, {L"ua0", 158, kParamReal}, {L"lua0", 159, kParamReal}, {L"wua0", 160, kParamReal},
    {L"uab", 161, kParamReal}, {L"luab", 162, kParamReal}, {L"wuab", 163, kParamReal}, {L"ub0", 164, kParamReal},
    {L"lub0", 165, kParamReal}, {L"wub0", 166, kParamReal}, {L"ubb", 167, kParamReal}, {L"lubb", 168, kParamReal},
    {L"wubb", 169, kParamReal}, {L"u10", 170, kParamReal}, {L"lu10", 171, kParamReal}, {L"wu10", 172, kParamReal},
    {L"u1b", 173, kParamReal}, {L"lu1b", 174, kParamReal}, {L"wu1b", 175, kParamReal}, {L"u1d", 176, kParamReal},
    {L"lu1d", 177, kParamReal}, {L"wu1d", 178, kParamReal}, {L"n0", 179, kParamReal}, {L"ln0", 180, kParamReal},
    {L"wn0", 181, kParamReal}, {L"nb", 182, kParamReal}, {L"lnb", 183, kParamReal}, {L"wnb", 184, kParamReal},
    {L"nd", 185, kParamReal}, {L"lnd", 186, kParamReal}, {L"wnd", 187, kParamReal}, {L"vof0", 188, kParamReal},
    {L"lvof0", 189, kParamReal}, {L"wvof0", 190, kParamReal}, {L"vofb", 191, kParamReal},
    {L"lvofb", 192, kParamReal}, {L"wvofb", 193, kParamReal}, {L"vofd", 194, kParamReal},
    {L"lvofd", 195, kParamReal}, {L"wvofd", 196, kParamReal}, {L"ai0", 197, kParamReal},
    {L"lai0", 198, kParamReal}, {L"wai0", 199, kParamReal}, {L"aib", 200, kParamReal}, {L"laib", 201, kParamReal},
    {L"waib", 202, kParamReal}, {L"bi0", 203, kParamReal}, {L"lbi0", 204, kParamReal}, {L"wbi0", 205, kParamReal},
    {L"bib", 206, kParamReal}, {L"lbib", 207, kParamReal}, {L"wbib", 208, kParamReal},
    {L"vghigh", 209, kParamReal}, {L"lvghigh", 210, kParamReal}, {L"wvghigh", 211, kParamReal},
    {L"vglow", 212, kParamReal}, {L"lvglow", 213, kParamReal}, {L"wvglow", 214, kParamReal},
    {L"tox", 215, kParamReal}, {L"temp", 216, kParamReal}, {L"vdd", 217, kParamReal}, {L"vgg", 218, kParamReal},
    {L"vbb", 219, kParamReal}, {L"cgso", 220, kParamReal}, {L"cgdo", 221, kParamReal}, {L"cgbo", 222, kParamReal},
    {L"xpart", 223, kParamReal}, {L"rsh", 224, kParamReal}, {L"js", 225, kParamReal}, {L"pb", 226, kParamReal},
    {L"mj", 227, kParamReal}, {L"pbsw", 228, kParamReal}, {L"mjsw", 229, kParamReal}, {L"cj", 230, kParamReal},
    {L"cjsw", 231, kParamReal}, {L"wdf", 232, kParamReal}, {L"dell", 233, kParamReal}, {L"nmos", 234, kParamFlag},
    {L"pmos", 235, kParamFlag}, {L"lmin", 236, kParamReal}, {L"lmax", 237, kParamReal}, {L"wmin", 238, kParamReal},
    {L"wmax", 239, kParamReal},
};

template <class T>
std::uint32_t B2mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<B2model<T>&>(*generic);
    const std::uint32_t result = Bsim12SetModelParam<T>(model, id, *value);
    if (id == kB2Xpart) model.partition = (static_cast<std::int64_t>(model.P(kB2Xpart)) & 1) != 0;
    return result;
}

#define TARVEX_B2_PARAMS(T)                                                                                  \
    template std::uint32_t B2mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_B2_PARAMS(solver_traits::Binary64T)
TARVEX_B2_PARAMS(solver_traits::Binary80T)
#undef TARVEX_B2_PARAMS

} // namespace tarvex
