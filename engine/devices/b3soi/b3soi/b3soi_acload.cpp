// The B3SOI small-signal load: the admittances the operating point's
// evaluation kept, each conductance g and capacitance c of the load's rows as
// g + j omega c, with the conductances that do not depend on the bias and
// the debug nodes' unit diagonal.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/b3soi/b3soi/b3soi_stamp.h"

#include <array>
#include <cstddef>

namespace tarvex {

// The small-signal admittances the operating point's evaluation kept: each
// conductance g and capacitance c of the load's rows as g + j omega c.
template <class T> void B3SOIacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const auto& m = static_cast<const B3SOImodel<T>&>(*model);
    auto& here = static_cast<B3SOIinstance<T>&>(*instance);
    const R type = static_cast<R>(m.type);
    const bool heat = m.shmod == 1 && here.rth0 != R(0);
    const R omega = static_cast<R>(circuit->CKTomega);
    const SoiStampMap<T> map(here, type, heat);
    const auto real = [](R* e, R value) {
        if (e) e[0] += value;
    };
    const auto imag = [](R* e, R value) {
        if (e) e[1] += value;
    };
    const R gcrg = here.rgatemod >= 2 ? here.gcrg : R(0);
    const auto scaled = [omega](std::array<R, kSoiVarCount> c) {
        for (R& x : c)
            x *= omega;
        return c;
    };
    for (std::size_t r = 0; r < kRowCount; ++r) {
        if ((r == kRowT && !heat) || (r == kRowGe && here.rgatemod < 2)) continue;
        map.Row(SoiRowNode(map, r), here.acG[r], real, r == kRowGe ? gcrg : r == kRowG ? -gcrg : R(0));
        map.Row(SoiRowNode(map, r), scaled(here.acC[r]), imag);
        if (here.rgatemod == 3) map.Row(SoiRowNode(map, r), scaled(here.acCm[r]), imag, R(0), kLge);
    }
    SoiFixedConductances(map, here, R(1e-6) * static_cast<R>(circuit->CKTgmin), real);
    // The debug nodes carry no small signal; their unit diagonal keeps the matrix solvable.
    if (here.debug != 0)
        for (R* e : here.debugPtr)
            real(e, R(1));
}

template void B3SOIacLoad<solver_traits::Binary64T>(GENmodel*, GENinstance*,
                                                    CKTcircuit<solver_traits::Binary64T>*);
template void B3SOIacLoad<solver_traits::Binary80T>(GENmodel*, GENinstance*,
                                                    CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
