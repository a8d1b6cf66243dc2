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
    {kHeDsub, kHnD, kHnSub},   // 50
    {kHeDPsub, kHnDp, kHnSub}, // 51
    {kHeSsub, kHnS, kHnSub},   // 52
    {kHeSPsub, kHnSp, kHnSub}, // 53
    {kHeTt, kHnTemp, kHnTemp}, // 54
    {kHeTd, kHnTemp, kHnD},    // 55
    {kHeTdp, kHnTemp, kHnDp},  // 56
    {kHeTs, kHnTemp, kHnS},    // 57
    {kHeTsp, kHnTemp, kHnSp},  // 58
    {kHeDPt, kHnDp, kHnTemp},  // 59
    {kHeSPt, kHnSp, kHnTemp},  // 60
    {kHeTgp, kHnTemp, kHnGp},  // 61
    {kHeTbp, kHnTemp, kHnBp},  // 62
    {kHeGPt, kHnGp, kHnTemp},  // 63
    {kHeBPt, kHnBp, kHnTemp},  // 64
    {kHeDBt, kHnDb, kHnTemp},  // 65
    {kHeSBt, kHnSb, kHnTemp},  // 66
    {kHeDt, kHnD, kHnTemp},    // 67
    {kHeSt, kHnS, kHnTemp},    // 68
    {kHeDPqi, kHnDp, kHnQi},   // 69
    {kHeGPqi, kHnGp, kHnQi},   // 70
    {kHeGPqb, kHnGp, kHnQb},   // 71
    {kHeSPqi, kHnSp, kHnQi},   // 72
    {kHeBPqb, kHnBp, kHnQb},   // 73
    {kHeQIdp, kHnQi, kHnDp},   // 74
    {kHeQIgp, kHnQi, kHnGp},   // 75
    {kHeQIsp, kHnQi, kHnSp},   // 76
    {kHeQIbp, kHnQi, kHnBp},   // 77
    {kHeQIqi, kHnQi, kHnQi},   // 78
    {kHeQBdp, kHnQb, kHnDp},   // 79
    {kHeQBgp, kHnQb, kHnGp},   // 80
    {kHeQBsp, kHnQb, kHnSp},   // 81
    {kHeQBbp, kHnQb, kHnBp},   // 82
    {kHeQBqb, kHnQb, kHnQb},   // 83
    {kHeQIt, kHnQi, kHnTemp},  // 84
    {kHeQBt, kHnQb, kHnTemp},  // 85
};
inline constexpr std::size_t kHsmhvCallsAlways = 49, kHsmhvCallsSub = 53, kHsmhvCallsSelfHeat = 68,
                             kHsmhvCallsNqs = 83;

} // namespace tarvex
