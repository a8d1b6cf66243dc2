// The HiSIM-HV matrix elements with the node pair of each, in the order the
// set-up asks the matrix for them; the load and the small-signal load stamp
// through the same table.
#pragma once

#include "engine/devices/hisimhv/hsmhv/hsmhv_param_ids.h"

#include <cstddef>

namespace tarvex {

// The matrix elements in the order the set-up asks the matrix for them: the
// ones every instance has, then those of a substrate node, of self-heating,
// and of the non-quasi-static charges (the last two of these with self-heating).
struct HsmhvElementCall {
    HsmhvElement element;
    HsmhvNode row, col;
};
inline constexpr HsmhvElementCall kHsmhvElementCalls[kHsmhvElementCount] = {
    {kHeDPbp, kHnDp, kHnBp},   // 1
    {kHeSPbp, kHnSp, kHnBp},   // 2
    {kHeGPbp, kHnGp, kHnBp},   // 3
    {kHeBPd, kHnBp, kHnD},     // 4
    {kHeBPdp, kHnBp, kHnDp},   // 5
    {kHeBPsp, kHnBp, kHnSp},   // 6
    {kHeBPgp, kHnBp, kHnGp},   // 7
    {kHeBPbp, kHnBp, kHnBp},   // 8
    {kHeDd, kHnD, kHnD},       // 9
    {kHeGPgp, kHnGp, kHnGp},   // 10
    {kHeSs, kHnS, kHnS},       // 11
    {kHeDPdp, kHnDp, kHnDp},   // 12
    {kHeSPsp, kHnSp, kHnSp},   // 13
    {kHeDdp, kHnD, kHnDp},     // 14
    {kHeGPdp, kHnGp, kHnDp},   // 15
    {kHeGPsp, kHnGp, kHnSp},   // 16
    {kHeSsp, kHnS, kHnSp},     // 17
    {kHeDPsp, kHnDp, kHnSp},   // 18
    {kHeDPd, kHnDp, kHnD},     // 19
    {kHeDPgp, kHnDp, kHnGp},   // 20
    {kHeSPgp, kHnSp, kHnGp},   // 21
    {kHeSPs, kHnSp, kHnS},     // 22
    {kHeSPdp, kHnSp, kHnDp},   // 23
    {kHeGg, kHnG, kHnG},       // 24
    {kHeGgp, kHnG, kHnGp},     // 25
    {kHeGPg, kHnGp, kHnG},     // 26
    {kHeDdb, kHnD, kHnDb},     // 27
    {kHeSsb, kHnS, kHnSb},     // 28
    {kHeDBd, kHnDb, kHnD},     // 29
    {kHeDBdb, kHnDb, kHnDb},   // 30
    {kHeDBbp, kHnDb, kHnBp},   // 31
    {kHeBPdb, kHnBp, kHnDb},   // 32
    {kHeBPb, kHnBp, kHnB},     // 33
    {kHeBPsb, kHnBp, kHnSb},   // 34
    {kHeSBs, kHnSb, kHnS},     // 35
    {kHeSBbp, kHnSb, kHnBp},   // 36
    {kHeSBsb, kHnSb, kHnSb},   // 37
    {kHeBbp, kHnB, kHnBp},     // 38
    {kHeBb, kHnB, kHnB},       // 39
    {kHeDgp, kHnD, kHnGp},     // 40
    {kHeDs, kHnD, kHnS},       // 41
    {kHeDbp, kHnD, kHnBp},     // 42
    {kHeDPs, kHnDp, kHnS},     // 43
    {kHeSgp, kHnS, kHnGp},     // 44
    {kHeSd, kHnS, kHnD},       // 45
    {kHeSbp, kHnS, kHnBp},     // 46
    {kHeSPd, kHnSp, kHnD},     // 47
    {kHeGPd, kHnGp, kHnD},     // 48
    {kHeGPs, kHnGp, kHnS},     // 49
    {kHeBPs, kHnBp, kHnS},     // 50
    {kHeDsub, kHnD, kHnSub},   // 51
    {kHeDPsub, kHnDp, kHnSub}, // 52
    {kHeSsub, kHnS, kHnSub},   // 53
    {kHeSPsub, kHnSp, kHnSub}, // 54
    {kHeTt, kHnTemp, kHnTemp}, // 55
    {kHeTd, kHnTemp, kHnD},    // 56
    {kHeTdp, kHnTemp, kHnDp},  // 57
    {kHeTs, kHnTemp, kHnS},    // 58
    {kHeTsp, kHnTemp, kHnSp},  // 59
    {kHeDPt, kHnDp, kHnTemp},  // 60
    {kHeSPt, kHnSp, kHnTemp},  // 61
    {kHeTgp, kHnTemp, kHnGp},  // 62
    {kHeTbp, kHnTemp, kHnBp},  // 63
    {kHeGPt, kHnGp, kHnTemp},  // 64
    {kHeBPt, kHnBp, kHnTemp},  // 65
    {kHeDBt, kHnDb, kHnTemp},  // 66
    {kHeSBt, kHnSb, kHnTemp},  // 67
    {kHeDt, kHnD, kHnTemp},    // 68
    {kHeSt, kHnS, kHnTemp},    // 69
    {kHeDPqi, kHnDp, kHnQi},   // 70
    {kHeGPqi, kHnGp, kHnQi},   // 71
    {kHeGPqb, kHnGp, kHnQb},   // 72
    {kHeSPqi, kHnSp, kHnQi},   // 73
    {kHeBPqb, kHnBp, kHnQb},   // 74
    {kHeQIdp, kHnQi, kHnDp},   // 75
    {kHeQIgp, kHnQi, kHnGp},   // 76
    {kHeQIsp, kHnQi, kHnSp},   // 77
    {kHeQIbp, kHnQi, kHnBp},   // 78
    {kHeQIqi, kHnQi, kHnQi},   // 79
    {kHeQBdp, kHnQb, kHnDp},   // 80
    {kHeQBgp, kHnQb, kHnGp},   // 81
    {kHeQBsp, kHnQb, kHnSp},   // 82
    {kHeQBbp, kHnQb, kHnBp},   // 83
    {kHeQBqb, kHnQb, kHnQb},   // 84
    {kHeQIt, kHnQi, kHnTemp},  // 85
    {kHeQBt, kHnQb, kHnTemp},  // 86
};
inline constexpr std::size_t kHsmhvCallsAlways = 50, kHsmhvCallsSub = 54, kHsmhvCallsSelfHeat = 69,
                             kHsmhvCallsNqs = 84;

} // namespace tarvex
