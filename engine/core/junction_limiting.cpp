// Meyer capacitances (the Newton-step limiters are inline in the header), in the
// number type's own precision (long double for extended precision).
#include "engine/core/junction_limiting.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

template <class T>
void DEVqmeyer(RealOf<T>* capgs, RealOf<T>* capgd, RealOf<T>* capgb, RealOf<T> vgs, RealOf<T> vgd,
               RealOf<T> von, RealOf<T> vdsat, RealOf<T> phi, RealOf<T> cox) {
    using R = RealOf<T>;
    const R vgst = vgs - von;
    const R third = cox / R(3);
    if (vgst <= -phi) {
        // Accumulation: the gate sees the bulk only.
        *capgs = 0;
        *capgd = 0;
        *capgb = cox / R(2);
    } else if (vgst <= -phi / R(2)) {
        // Depletion.
        *capgs = 0;
        *capgd = 0;
        *capgb = -vgst * cox / (R(2) * phi);
    } else if (vgst <= R(0)) {
        // Weak inversion: the channel starts to shield the bulk.
        *capgs = third + vgst * cox / (R(1.5) * phi);
        *capgd = 0;
        *capgb = -vgst * cox / (R(2) * phi);
    } else {
        const R vds = vgs - vgd;
        *capgb = 0;
        if (vds >= vdsat) {
            // Saturation: the drain end of the channel is pinched off.
            *capgs = third;
            *capgd = 0;
        } else {
            const R vddif = R(2) * vdsat - vds;
            const R vddif1 = vdsat - vds;
            const R vddif2 = vddif * vddif;
            *capgs = (R(1) - vddif1 * vddif1 / vddif2) * third;
            *capgd = (R(1) - vdsat * vdsat / vddif2) * third;
        }
    }
}

#define TARVEX_JUNCTION_LIMITING(T)                                                                          \
    template void DEVqmeyer<T>(RealOf<T>*, RealOf<T>*, RealOf<T>*, RealOf<T>, RealOf<T>, RealOf<T>,          \
                               RealOf<T>, RealOf<T>, RealOf<T>);
TARVEX_JUNCTION_LIMITING(solver_traits::Binary64T)
TARVEX_JUNCTION_LIMITING(solver_traits::Binary80T)

} // namespace tarvex
