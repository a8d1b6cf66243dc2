// Stand-in body of the hysteretic core (replaced by its implementation).
#include "engine/devices/passive/ind/hysteresis_core.h"

namespace tarvex {

template class HysteresisCore<solver_traits::Binary64T>;
template class HysteresisCore<solver_traits::Binary80T>;

} // namespace tarvex
