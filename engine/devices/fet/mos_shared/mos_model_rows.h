// Model parameter rows that the MOSFET levels 1, 2 and 3 share: the default
// instance geometry and the series and shunt resistances the card leads with,
// the noise and sidewall-current rows after the bin limits, and (levels 1 and
// 3) the temperatures with the flicker noise. Each level numbers them in its
// own list; within a group the ids follow one another.
#pragma once

#include "engine/devices/fet/mos_shared/mos_records.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstdint>

namespace tarvex {

// l, w, ad, as, pd, ps, nrd and nrs from `l` on, nrg and nrb from `nrg` on, rg,
// rb, rds and n from `rg` on, and tt.
template <class T, class M>
constexpr ParamRowArray<ParamRow<T, M>, 15> MosGeometryRows(std::uint32_t l, std::uint32_t nrg,
                                                            std::uint32_t rg, std::uint32_t tt) {
    return {{
        {L"l", l, kParamReal, &M::defL, kMosDefLGiven, L"Default channel length"},
        {L"w", l + 1, kParamReal, &M::defW, kMosDefWGiven, L"Default channel width"},
        {L"ad", l + 2, kParamReal, &M::defAD, kMosDefAdGiven, L"Default drain diffusion area"},
        {L"as", l + 3, kParamReal, &M::defAS, kMosDefAsGiven, L"Default source diffusion area"},
        {L"pd", l + 4, kParamReal, &M::defPD, kMosDefPdGiven, L"Default drain junction perimeter"},
        {L"ps", l + 5, kParamReal, &M::defPS, kMosDefPsGiven, L"Default source junction perimeter"},
        {L"nrd", l + 6, kParamReal, &M::defNRD, kMosDefNrdGiven,
         L"Default number of squares of the drain diffusion"},
        {L"nrs", l + 7, kParamReal, &M::defNRS, kMosDefNrsGiven,
         L"Default number of squares of the source diffusion"},
        {L"nrg", nrg, kParamReal, &M::defNRG, kMosDefNrgGiven, L"Default number of squares of the gate"},
        {L"nrb", nrg + 1, kParamReal, &M::defNRB, kMosDefNrbGiven, L"Default number of squares of the bulk"},
        {L"rg", rg, kParamReal, &M::rg, kMosRgGiven, L"Gate ohmic resistance"},
        {L"rb", rg + 1, kParamReal, &M::rb, kMosRbGiven, L"Bulk ohmic resistance"},
        {L"rds", rg + 2, kParamReal, &M::rds, kMosRdsGiven, L"Drain-source shunt resistance"},
        {L"n", rg + 3, kParamReal, &M::n, kMosNGiven, L"Bulk junction emission coefficient"},
        {L"tt", tt, kParamReal, &M::tt, kMosTtGiven, L"Bulk junction transit time"},
    }};
}

// nlev, gdsnoi and jssw from `nlev` on.
template <class T, class M> constexpr ParamRowArray<ParamRow<T, M>, 3> MosNoiseRows(std::uint32_t nlev) {
    return {{
        {L"nlev", nlev, kParamInteger, &M::nlev, kMosNlevGiven, L"Noise model selector"},
        {L"gdsnoi", nlev + 1, kParamReal, &M::gdsnoi, kMosGdsnoiGiven,
         L"Channel shot noise coefficient (nlev 3)"},
        {L"jssw", nlev + 2, kParamReal, &M::jssw, kMosJsswGiven,
         L"Bulk junction sidewall saturation current per length"},
    }};
}

// tnom with its other names tref and t_measured, t_abs, t_rel_local and
// t_rel_gobal from `tnom` on (temperatures arrive in degrees Celsius, the two
// offsets stay as given), then kf and af.
template <class T, class M>
constexpr ParamRowArray<ParamRow<T, M>, 8> MosTemperatureRows(std::uint32_t tnom) {
    return {{
        {L"tnom", tnom, kParamReal, &M::tnom, kMosTnomGiven, L"Parameter measurement temperature",
         ParamStore::Celsius},
        {L"tref", tnom, kParamReal, &M::tnom, kMosTnomGiven, L"Parameter measurement temperature",
         ParamStore::Celsius},
        {L"t_measured", tnom, kParamReal, &M::tnom, kMosTnomGiven, L"Parameter measurement temperature",
         ParamStore::Celsius},
        {L"t_abs", tnom + 1, kParamReal, &M::tAbs, kMosTabsGiven, L"Absolute device temperature",
         ParamStore::Celsius},
        {L"t_rel_local", tnom + 2, kParamReal, &M::tRelLocal, kMosTrelLocalGiven,
         L"Temperature offset from the instance's parent"},
        {L"t_rel_gobal", tnom + 3, kParamReal, &M::tRelGlobal, kMosTrelGlobalGiven,
         L"Temperature offset from the circuit temperature"},
        {L"kf", tnom + 4, kParamReal, &M::kf, kMosKfGiven, L"Flicker noise coefficient"},
        {L"af", tnom + 5, kParamReal, &M::af, kMosAfGiven, L"Flicker noise exponent"},
    }};
}

} // namespace tarvex
