// The simulator's option vocabulary: 142 rows of {keyword, id, type}, shared by
// both number types. Types: 1 flag, 2 integer, 4 real, 32 string. Rows of
// kOptNotSettable are accepted on a card but refused by the setter; `itl6`/`srcsteps` and
// `soaaccounting`/`soa` share an id.
#pragma once

#include "engine/devices/registry/device_descriptor.h"

#include <cstdint>

namespace tarvex {

// Option rows are typed like every other parameter row.
inline constexpr std::uint32_t kOptionTypeFlag = kParamFlag;
inline constexpr std::uint32_t kOptionTypeInteger = kParamInteger;
inline constexpr std::uint32_t kOptionTypeReal = kParamReal;
inline constexpr std::uint32_t kOptionTypeString = kParamString;

inline constexpr std::uint32_t kOptionRowCount = 142;

// The ids of the option rows, named after their keywords (itl6 and srcsteps
// share kOptSrcsteps, soa and soaaccounting kOptSoaaccounting). Rows of
// kOptNotSettable are read from a card but have no setting.
enum OptionId : std::int32_t {
    kOptNotSettable = 0,
    kOptGmin = 1,
    kOptReltol = 2,
    kOptAbstol = 3,
    kOptVntol = 4,
    kOptTrtol = 5,
    kOptChgtol = 6,
    kOptPivtol = 7,
    kOptPivrel = 8,
    kOptTnom = 9,
    kOptItl1 = 10,
    kOptItl2 = 11,
    kOptItl4 = 12,
    kOptDefl = 13,
    kOptDefw = 14,
    kOptDefad = 15,
    kOptDefas = 16,
    kOptBypass = 17,
    kOptMaxord = 18,
    kOptTotiter = 19,
    kOptTraniter = 20,
    kOptTranpoints = 21,
    kOptAccept = 22,
    kOptRejected = 23,
    kOptGmax = 24,
    kOptTemp = 33,
    kOptOldlimit = 34,
    kOptSrcsteps = 36,
    kOptGminsteps = 37,
    kOptMinbreak = 38,
    kOptNoopiter = 39,
    kOptMethod = 40,
    kOptTrytocompact = 41,
    kOptKeepopinfo = 43,
    kOptMatrixSize = 44,
    kOptFillins = 45,
    kOptMinclocks = 46,
    kOptSstol = 47,
    kOptStepslewrate = 48,
    kOptFlagloads = 49,
    kOptFrain = 50,
    kOptFraout = 51,
    kOptFrastop = 52,
    kOptFrastart = 53,
    kOptFraamp = 54,
    kOptFravref = 55,
    kOptBaudrate = 56,
    kOptDelay = 57,
    kOptOversample = 58,
    kOptMaxstep = 59,
    kOptPrintstep = 60,
    kOptStepgmin = 61,
    kOptEffstart = 62,
    kOptEffstop = 63,
    kOptList = 64,
    kOptAcct = 65,
    kOptNomarch = 66,
    kOptFlatnetlist = 67,
    kOptTseed = 68,
    kOptGmincurrents = 69,
    kOptThevInduc = 70,
    kOptDampinductors = 71,
    kOptPlotreltol = 72,
    kOptPlotvntol = 73,
    kOptPlotabstol = 74,
    kOptPlotwinsize = 75,
    kOptTopologycheck = 76,
    kOptNumdgt = 77,
    kOptMeasdgt = 78,
    kOptMeascplxfmt = 79,
    kOptFastaccess = 80,
    kOptDebugop = 81,
    kOptRsercshunt = 82,
    kOptCshunt = 83,
    kOptCshuntintern = 84,
    kOptGshunt = 85,
    kOptMindeltagmin = 86,
    kOptSrcstepmethod = 87,
    kOptThevlim = 88,
    kOptFloatthevlim = 89,
    kOptCompilematrix1 = 90,
    kOptCompilematrix2 = 91,
    kOptThreads = 92,
    kOptThreads1 = 93,
    kOptThreads2 = 94,
    kOptThreads3 = 95,
    kOptThreads4 = 96,
    kOptCache = 97,
    kOptZcrit = 98,
    kOptOptionAngle = 99,
    kOptPtrantau = 100,
    kOptPtranramp = 101,
    kOptPtranmax = 102,
    kOptGfloat = 103,
    kOptGfarad = 104,
    kOptNoachack = 105,
    kOptTolvifix = 106,
    kOptTrapdamp = 107,
    kOptOptimize = 108,
    kOptAutognd = 109,
    kOptReferencenode = 110,
    kOptSoaaccounting = 111,
    kOptStstdelay = 112,
    kOptLoginternals = 113,
};

// The rows in table order.
extern const ParameterRow OptionKeywordTable[kOptionRowCount];

// Type code of the row named exactly `name`; 0 for null, empty or unknown names.
std::int32_t FindOptionName(const wchar_t* name);
// The row named exactly `name`, or null.
const ParameterRow* FindOptionRow(const wchar_t* name);

} // namespace tarvex
