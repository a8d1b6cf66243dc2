// The instance classes of the MOSFET levels 1, 2 and 3 in both number types,
// for the explicit instantiations of the operations they share.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/mos1/mos1_records.h"
#include "engine/devices/fet/mos2/mos2_records.h"
#include "engine/devices/fet/mos3/mos3_records.h"

#define TARVEX_FOR_MOS_INSTANCES(X)                                                                          \
    X(::tarvex::MOS1instance<::tarvex::solver_traits::Binary64T>)                                            \
    X(::tarvex::MOS1instance<::tarvex::solver_traits::Binary80T>)                                            \
    X(::tarvex::MOS2instance<::tarvex::solver_traits::Binary64T>)                                            \
    X(::tarvex::MOS2instance<::tarvex::solver_traits::Binary80T>)                                            \
    X(::tarvex::MOS3instance<::tarvex::solver_traits::Binary64T>)                                            \
    X(::tarvex::MOS3instance<::tarvex::solver_traits::Binary80T>)
