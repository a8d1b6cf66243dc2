// The BSIM3 model-parameter table and setter. The setter stores a value and its
// given bit; defaults belong to set-up. Doping densities above the usual range
// are read as per cubic metre and converted to per cubic centimetre; tnom
// arrives in degrees Celsius and is kept in kelvin. A few parameters of other
// programs' decks are accepted and ignored, some of them with a log line.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/expr/param_variant.h"
#include "engine/sparse/code_generator.h"

#include <array>
#include <cwchar>

namespace tarvex {

const ParameterRow BSIM3modelParams[kBsim3ModelParamCount] = {
    {L"capmod", 101, kParamInteger},   {L"mobmod", 103, kParamInteger},   {L"noimod", 104, kParamInteger},
    {L"acnqsmod", 210, kParamInteger}, {L"paramchk", 192, kParamInteger}, {L"binunit", 124, kParamInteger},
    {L"version", 193, kParamString},   {L"tox", 102, kParamReal},         {L"toxm", 105, kParamReal},
    {L"cdsc", 106, kParamReal},        {L"cdscb", 107, kParamReal},       {L"cdscd", 108, kParamReal},
    {L"cit", 109, kParamReal},         {L"nfactor", 110, kParamReal},     {L"xj", 111, kParamReal},
    {L"vsat", 112, kParamReal},        {L"at", 113, kParamReal},          {L"a0", 114, kParamReal},
    {L"ags", 115, kParamReal},         {L"a1", 116, kParamReal},          {L"a2", 117, kParamReal},
    {L"keta", 119, kParamReal},        {L"nsub", 121, kParamReal},        {L"nch", 118, kParamReal},
    {L"npeak", 118, kParamReal},       {L"ngate", 120, kParamReal},       {L"gamma1", 122, kParamReal},
    {L"gamma2", 123, kParamReal},      {L"vbx", 125, kParamReal},         {L"vbm", 126, kParamReal},
    {L"xt", 127, kParamReal},          {L"k1", 128, kParamReal},          {L"kt1", 129, kParamReal},
    {L"kt1l", 130, kParamReal},        {L"kt2", 131, kParamReal},         {L"k2", 132, kParamReal},
    {L"k3", 133, kParamReal},          {L"k3b", 134, kParamReal},         {L"w0", 135, kParamReal},
    {L"nlx", 136, kParamReal},         {L"dvt0", 137, kParamReal},        {L"dvt1", 138, kParamReal},
    {L"dvt2", 139, kParamReal},        {L"dvt0w", 140, kParamReal},       {L"dvt1w", 141, kParamReal},
    {L"dvt2w", 142, kParamReal},       {L"drout", 143, kParamReal},       {L"dsub", 144, kParamReal},
    {L"vth0", 146, kParamReal},        {L"vtho", 146, kParamReal},        {L"ua", 145, kParamReal},
    {L"ua1", 147, kParamReal},         {L"ub", 148, kParamReal},          {L"ub1", 149, kParamReal},
    {L"uc", 150, kParamReal},          {L"uc1", 151, kParamReal},         {L"u0", 152, kParamReal},
    {L"ute", 153, kParamReal},         {L"voff", 154, kParamReal},        {L"tnom", 651, kParamReal},
    {L"tref", 651, kParamReal},        {L"t_measured", 651, kParamReal},  {L"cgso", 155, kParamReal},
    {L"cgdo", 156, kParamReal},        {L"cgbo", 157, kParamReal},        {L"xpart", 158, kParamReal},
    {L"elm", 159, kParamReal},         {L"delta", 160, kParamReal},       {L"rsh", 161, kParamReal},
    {L"rdsw", 162, kParamReal},        {L"prwg", 163, kParamReal},        {L"prwb", 164, kParamReal},
    {L"prt", 165, kParamReal},         {L"eta0", 166, kParamReal},        {L"etab", 167, kParamReal},
    {L"pclm", 168, kParamReal},        {L"pdiblc1", 169, kParamReal},     {L"pdiblc2", 170, kParamReal},
    {L"pdiblcb", 171, kParamReal},     {L"pscbe1", 172, kParamReal},      {L"pscbe2", 173, kParamReal},
    {L"pvag", 174, kParamReal},        {L"js", 175, kParamReal},          {L"jsw", 696, kParamReal},
    {L"jssw", 696, kParamReal},        {L"pb", 176, kParamReal},          {L"nj", 691, kParamReal},
    {L"n", 691, kParamReal},           {L"xti", 177, kParamReal},         {L"mj", 178, kParamReal},
    {L"pbsw", 660, kParamReal},        {L"php", 660, kParamReal},         {L"mjsw", 179, kParamReal},
    {L"pbswg", 180, kParamReal},       {L"mjswg", 181, kParamReal},       {L"cj", 182, kParamReal},
    {L"vfbcv", 183, kParamReal},       {L"vfb", 184, kParamReal},         {L"cjsw", 185, kParamReal},
    {L"cjswg", 186, kParamReal},       {L"tpb", 187, kParamReal},         {L"tcj", 188, kParamReal},
    {L"tpbsw", 189, kParamReal},       {L"tcjsw", 190, kParamReal},       {L"tpbswg", 191, kParamReal},
    {L"tcjswg", 194, kParamReal},      {L"acde", 195, kParamReal},        {L"moin", 196, kParamReal},
    {L"noff", 197, kParamReal},        {L"voffcv", 198, kParamReal},      {L"lintnoi", 199, kParamReal},
    {L"lint", 669, kParamReal},        {L"ld", 669, kParamReal},          {L"ll", 200, kParamReal},
    {L"llc", 201, kParamReal},         {L"lln", 202, kParamReal},         {L"lw", 203, kParamReal},
    {L"lwc", 204, kParamReal},         {L"lwn", 205, kParamReal},         {L"lwl", 206, kParamReal},
    {L"lwlc", 207, kParamReal},        {L"lmin", 675, kParamReal},        {L"lmax", 676, kParamReal},
    {L"wmin", 683, kParamReal},        {L"wmax", 684, kParamReal},        {L"wr", 208, kParamReal},
    {L"wint", 677, kParamReal},        {L"wd", 677, kParamReal},          {L"dwg", 209, kParamReal},
    {L"dwb", 212, kParamReal},         {L"wl", 213, kParamReal},          {L"wlc", 215, kParamReal},
    {L"wln", 216, kParamReal},         {L"ww", 217, kParamReal},          {L"wwc", 218, kParamReal},
    {L"wwn", 219, kParamReal},         {L"wwl", 220, kParamReal},         {L"wwlc", 221, kParamReal},
    {L"b0", 222, kParamReal},          {L"b1", 223, kParamReal},          {L"cgsl", 224, kParamReal},
    {L"cgdl", 225, kParamReal},        {L"ckappa", 226, kParamReal},      {L"cf", 227, kParamReal},
    {L"clc", 228, kParamReal},         {L"cle", 229, kParamReal},         {L"dwc", 230, kParamReal},
    {L"dlc", 231, kParamReal},         {L"alpha0", 232, kParamReal},      {L"alpha1", 233, kParamReal},
    {L"beta0", 234, kParamReal},       {L"ijth", 235, kParamReal},        {L"lcdsc", 236, kParamReal},
    {L"lcdscb", 237, kParamReal},      {L"lcdscd", 238, kParamReal},      {L"lcit", 239, kParamReal},
    {L"lnfactor", 240, kParamReal},    {L"lxj", 241, kParamReal},         {L"lvsat", 242, kParamReal},
    {L"lat", 243, kParamReal},         {L"la0", 244, kParamReal},         {L"lags", 245, kParamReal},
    {L"la1", 246, kParamReal},         {L"la2", 247, kParamReal},         {L"lketa", 248, kParamReal},
    {L"lnsub", 249, kParamReal},       {L"lnch", 263, kParamReal},        {L"lngate", 265, kParamReal},
    {L"lgamma1", 250, kParamReal},     {L"lgamma2", 251, kParamReal},     {L"lvbx", 252, kParamReal},
    {L"lvbm", 253, kParamReal},        {L"lxt", 254, kParamReal},         {L"lk1", 255, kParamReal},
    {L"lkt1", 256, kParamReal},        {L"lkt1l", 257, kParamReal},       {L"lkt2", 258, kParamReal},
    {L"lk2", 259, kParamReal},         {L"lk3", 260, kParamReal},         {L"lk3b", 261, kParamReal},
    {L"lw0", 262, kParamReal},         {L"lnlx", 264, kParamReal},        {L"ldvt0", 266, kParamReal},
    {L"ldvt1", 267, kParamReal},       {L"ldvt2", 268, kParamReal},       {L"ldvt0w", 269, kParamReal},
    {L"ldvt1w", 270, kParamReal},      {L"ldvt2w", 271, kParamReal},      {L"ldrout", 272, kParamReal},
    {L"ldsub", 273, kParamReal},       {L"lvth0", 292, kParamReal},       {L"lvtho", 292, kParamReal},
    {L"lua", 274, kParamReal},         {L"lua1", 275, kParamReal},        {L"lub", 276, kParamReal},
    {L"lub1", 277, kParamReal},        {L"luc", 278, kParamReal},         {L"luc1", 279, kParamReal},
    {L"lu0", 280, kParamReal},         {L"lute", 281, kParamReal},        {L"lvoff", 282, kParamReal},
    {L"lelm", 283, kParamReal},        {L"ldelta", 284, kParamReal},      {L"lrdsw", 285, kParamReal},
    {L"lprwg", 286, kParamReal},       {L"lprwb", 287, kParamReal},       {L"lprt", 288, kParamReal},
    {L"leta0", 289, kParamReal},       {L"letab", 290, kParamReal},       {L"lpclm", 291, kParamReal},
    {L"lpdiblc1", 293, kParamReal},    {L"lpdiblc2", 294, kParamReal},    {L"lpdiblcb", 295, kParamReal},
    {L"lpscbe1", 296, kParamReal},     {L"lpscbe2", 297, kParamReal},     {L"lpvag", 298, kParamReal},
    {L"lwr", 299, kParamReal},         {L"ldwg", 300, kParamReal},        {L"ldwb", 301, kParamReal},
    {L"lb0", 302, kParamReal},         {L"lb1", 303, kParamReal},         {L"lcgsl", 304, kParamReal},
    {L"lcgdl", 305, kParamReal},       {L"lckappa", 306, kParamReal},     {L"lcf", 307, kParamReal},
    {L"lclc", 308, kParamReal},        {L"lcle", 309, kParamReal},        {L"lalpha0", 310, kParamReal},
    {L"lalpha1", 311, kParamReal},     {L"lbeta0", 312, kParamReal},      {L"lvfbcv", 313, kParamReal},
    {L"lvfb", 314, kParamReal},        {L"lacde", 315, kParamReal},       {L"lmoin", 316, kParamReal},
    {L"lnoff", 317, kParamReal},       {L"lvoffcv", 318, kParamReal},     {L"wcdsc", 319, kParamReal},
    {L"wcdscb", 320, kParamReal},      {L"wcdscd", 321, kParamReal},      {L"wcit", 322, kParamReal},
    {L"wnfactor", 323, kParamReal},    {L"wxj", 324, kParamReal},         {L"wvsat", 325, kParamReal},
    {L"wat", 326, kParamReal},         {L"wa0", 327, kParamReal},         {L"wags", 328, kParamReal},
    {L"wa1", 329, kParamReal},         {L"wa2", 330, kParamReal},         {L"wketa", 331, kParamReal},
    {L"wnsub", 332, kParamReal},       {L"wnch", 393, kParamReal},        {L"wngate", 395, kParamReal},
    {L"wgamma1", 333, kParamReal},     {L"wgamma2", 334, kParamReal},     {L"wvbx", 335, kParamReal},
    {L"wvbm", 336, kParamReal},        {L"wxt", 337, kParamReal},         {L"wk1", 338, kParamReal},
    {L"wkt1", 339, kParamReal},        {L"wkt1l", 340, kParamReal},       {L"wkt2", 341, kParamReal},
    {L"wk2", 342, kParamReal},         {L"wk3", 343, kParamReal},         {L"wk3b", 344, kParamReal},
    {L"ww0", 345, kParamReal},         {L"wnlx", 346, kParamReal},        {L"wdvt0", 347, kParamReal},
    {L"wdvt1", 348, kParamReal},       {L"wdvt2", 349, kParamReal},       {L"wdvt0w", 350, kParamReal},
    {L"wdvt1w", 351, kParamReal},      {L"wdvt2w", 352, kParamReal},      {L"wdrout", 353, kParamReal},
    {L"wdsub", 354, kParamReal},       {L"wvth0", 422, kParamReal},       {L"wvtho", 422, kParamReal},
    {L"wua", 355, kParamReal},         {L"wua1", 356, kParamReal},        {L"wub", 357, kParamReal},
    {L"wub1", 358, kParamReal},        {L"wuc", 359, kParamReal},         {L"wuc1", 360, kParamReal},
    {L"wu0", 361, kParamReal},         {L"wute", 362, kParamReal},        {L"wvoff", 363, kParamReal},
    {L"welm", 364, kParamReal},        {L"wdelta", 365, kParamReal},      {L"wrdsw", 366, kParamReal},
    {L"wprwg", 367, kParamReal},       {L"wprwb", 368, kParamReal},       {L"wprt", 369, kParamReal},
    {L"weta0", 370, kParamReal},       {L"wetab", 371, kParamReal},       {L"wpclm", 372, kParamReal},
    {L"wpdiblc1", 373, kParamReal},    {L"wpdiblc2", 374, kParamReal},    {L"wpdiblcb", 375, kParamReal},
    {L"wpscbe1", 376, kParamReal},     {L"wpscbe2", 377, kParamReal},     {L"wpvag", 378, kParamReal},
    {L"wwr", 379, kParamReal},         {L"wdwg", 380, kParamReal},        {L"wdwb", 381, kParamReal},
    {L"wb0", 382, kParamReal},         {L"wb1", 383, kParamReal},         {L"wcgsl", 384, kParamReal},
    {L"wcgdl", 385, kParamReal},       {L"wckappa", 386, kParamReal},     {L"wcf", 387, kParamReal},
    {L"wclc", 388, kParamReal},        {L"wcle", 389, kParamReal},        {L"walpha0", 390, kParamReal},
    {L"walpha1", 391, kParamReal},     {L"wbeta0", 392, kParamReal},      {L"wvfbcv", 394, kParamReal},
    {L"wvfb", 396, kParamReal},        {L"wacde", 397, kParamReal},       {L"wmoin", 398, kParamReal},
    {L"wnoff", 399, kParamReal},       {L"wvoffcv", 400, kParamReal},     {L"pcdsc", 401, kParamReal},
    {L"pcdscb", 402, kParamReal},      {L"pcdscd", 403, kParamReal},      {L"pcit", 404, kParamReal},
    {L"pnfactor", 405, kParamReal},    {L"pxj", 406, kParamReal},         {L"pvsat", 407, kParamReal},
    {L"pat", 408, kParamReal},         {L"pa0", 409, kParamReal},         {L"pags", 410, kParamReal},
    {L"pa1", 411, kParamReal},         {L"pa2", 412, kParamReal},         {L"pketa", 413, kParamReal},
    {L"pnsub", 414, kParamReal},       {L"pnch", 523, kParamReal},        {L"pngate", 525, kParamReal},
    {L"pgamma1", 415, kParamReal},     {L"pgamma2", 416, kParamReal},     {L"pvbx", 417, kParamReal},
    {L"pvbm", 418, kParamReal},        {L"pxt", 419, kParamReal},         {L"pk1", 420, kParamReal},
    {L"pkt1", 421, kParamReal},        {L"pkt1l", 423, kParamReal},       {L"pkt2", 424, kParamReal},
    {L"pk2", 425, kParamReal},         {L"pk3", 426, kParamReal},         {L"pk3b", 427, kParamReal},
    {L"pw0", 428, kParamReal},         {L"pnlx", 429, kParamReal},        {L"pdvt0", 430, kParamReal},
    {L"pdvt1", 431, kParamReal},       {L"pdvt2", 432, kParamReal},       {L"pdvt0w", 433, kParamReal},
    {L"pdvt1w", 434, kParamReal},      {L"pdvt2w", 435, kParamReal},      {L"pdrout", 436, kParamReal},
    {L"pdsub", 437, kParamReal},       {L"pvth0", 552, kParamReal},       {L"pvtho", 552, kParamReal},
    {L"pua", 438, kParamReal},         {L"pua1", 439, kParamReal},        {L"pub", 440, kParamReal},
    {L"pub1", 441, kParamReal},        {L"puc", 442, kParamReal},         {L"puc1", 443, kParamReal},
    {L"pu0", 444, kParamReal},         {L"pute", 445, kParamReal},        {L"pvoff", 446, kParamReal},
    {L"pelm", 447, kParamReal},        {L"pdelta", 448, kParamReal},      {L"prdsw", 449, kParamReal},
    {L"pprwg", 450, kParamReal},       {L"pprwb", 451, kParamReal},       {L"pprt", 452, kParamReal},
    {L"peta0", 453, kParamReal},       {L"petab", 454, kParamReal},       {L"ppclm", 455, kParamReal},
    {L"ppdiblc1", 456, kParamReal},    {L"ppdiblc2", 457, kParamReal},    {L"ppdiblcb", 458, kParamReal},
    {L"ppscbe1", 459, kParamReal},     {L"ppscbe2", 460, kParamReal},     {L"ppvag", 461, kParamReal},
    {L"pwr", 462, kParamReal},         {L"pdwg", 463, kParamReal},        {L"pdwb", 464, kParamReal},
    {L"pb0", 465, kParamReal},         {L"pb1", 466, kParamReal},         {L"pcgsl", 467, kParamReal},
    {L"pcgdl", 468, kParamReal},       {L"pckappa", 469, kParamReal},     {L"pcf", 470, kParamReal},
    {L"pclc", 471, kParamReal},        {L"pcle", 472, kParamReal},        {L"palpha0", 473, kParamReal},
    {L"palpha1", 474, kParamReal},     {L"pbeta0", 475, kParamReal},      {L"pvfbcv", 476, kParamReal},
    {L"pvfb", 477, kParamReal},        {L"pacde", 478, kParamReal},       {L"pmoin", 479, kParamReal},
    {L"pnoff", 480, kParamReal},       {L"pvoffcv", 481, kParamReal},     {L"noia", 482, kParamReal},
    {L"noib", 483, kParamReal},        {L"noic", 484, kParamReal},        {L"em", 485, kParamReal},
    {L"ef", 486, kParamReal},          {L"af", 487, kParamReal},          {L"kf", 488, kParamReal},
    {L"nmos", 664, kParamFlag},        {L"pmos", 665, kParamFlag},        {L"nqsmod", 211, kParamInteger},
    {L"rd", 489, kParamReal},          {L"rs", 490, kParamReal},          {L"xl", 703, kParamReal},
    {L"xw", 704, kParamReal},          {L"acm", 705, kParamInteger},      {L"ldif", 706, kParamReal},
    {L"hdif", 707, kParamReal},        {L"tlev", 708, kParamInteger},     {L"tlevc", 709, kParamInteger},
    {L"cta", 710, kParamReal},         {L"ctp", 711, kParamReal},         {L"pta", 712, kParamReal},
    {L"ptp", 713, kParamReal},         {L"calcacm", 714, kParamInteger},  {L"sfvtflag", 715, kParamInteger},
    {L"vfbflag", 716, kParamInteger},  {L"cgson12a", 717, kParamReal},    {L"nlev", 718, kParamInteger},
    {L"gdsnoi", 491, kParamReal},      {L"tt", 492, kParamReal},          {L"vds", 721, kParamReal},
    {L"ron", 722, kParamReal},         {L"qg", 723, kParamReal},          {L"mfg", 724, kParamString},
    {L"dtoxcv", 214, kParamReal},
};

namespace {

// A stored real parameter: its id and either its model field or its slot in
// one of the three binning-coefficient arrays.
template <class T> struct Bsim3RealRow {
    std::uint32_t id;
    typename T::Real BSIM3model<T>::*field;
    std::array<typename T::Real, kB3binCount> BSIM3model<T>::*coefficients;
    std::uint32_t slot;
};

template <class T> const Bsim3RealRow<T>* FindBsim3RealRow(std::uint32_t id) {
    using M = BSIM3model<T>;
    static constexpr Bsim3RealRow<T> kRows[] = {
        {102, &M::tox, nullptr, 0},     {105, &M::toxm, nullptr, 0},    {106, &M::cdsc, nullptr, 0},
        {107, &M::cdscb, nullptr, 0},   {108, &M::cdscd, nullptr, 0},   {109, &M::cit, nullptr, 0},
        {110, &M::nfactor, nullptr, 0}, {111, &M::xj, nullptr, 0},      {112, &M::vsat, nullptr, 0},
        {113, &M::at, nullptr, 0},      {114, &M::a0, nullptr, 0},      {115, &M::ags, nullptr, 0},
        {116, &M::a1, nullptr, 0},      {117, &M::a2, nullptr, 0},      {119, &M::keta, nullptr, 0},
        {121, &M::nsub, nullptr, 0},    {118, &M::nch, nullptr, 0},     {120, &M::ngate, nullptr, 0},
        {122, &M::gamma1, nullptr, 0},  {123, &M::gamma2, nullptr, 0},  {125, &M::vbx, nullptr, 0},
        {126, &M::vbm, nullptr, 0},     {127, &M::xt, nullptr, 0},      {128, &M::k1, nullptr, 0},
        {129, &M::kt1, nullptr, 0},     {130, &M::kt1l, nullptr, 0},    {131, &M::kt2, nullptr, 0},
        {132, &M::k2, nullptr, 0},      {133, &M::k3, nullptr, 0},      {134, &M::k3b, nullptr, 0},
        {135, &M::w0, nullptr, 0},      {136, &M::nlx, nullptr, 0},     {137, &M::dvt0, nullptr, 0},
        {138, &M::dvt1, nullptr, 0},    {139, &M::dvt2, nullptr, 0},    {140, &M::dvt0w, nullptr, 0},
        {141, &M::dvt1w, nullptr, 0},   {142, &M::dvt2w, nullptr, 0},   {143, &M::drout, nullptr, 0},
        {144, &M::dsub, nullptr, 0},    {146, &M::vth0, nullptr, 0},    {145, &M::ua, nullptr, 0},
        {147, &M::ua1, nullptr, 0},     {148, &M::ub, nullptr, 0},      {149, &M::ub1, nullptr, 0},
        {150, &M::uc, nullptr, 0},      {151, &M::uc1, nullptr, 0},     {152, &M::u0, nullptr, 0},
        {153, &M::ute, nullptr, 0},     {154, &M::voff, nullptr, 0},    {651, &M::tnom, nullptr, 0},
        {155, &M::cgso, nullptr, 0},    {156, &M::cgdo, nullptr, 0},    {157, &M::cgbo, nullptr, 0},
        {158, &M::xpart, nullptr, 0},   {159, &M::elm, nullptr, 0},     {160, &M::delta, nullptr, 0},
        {161, &M::rsh, nullptr, 0},     {162, &M::rdsw, nullptr, 0},    {163, &M::prwg, nullptr, 0},
        {164, &M::prwb, nullptr, 0},    {165, &M::prt, nullptr, 0},     {166, &M::eta0, nullptr, 0},
        {167, &M::etab, nullptr, 0},    {168, &M::pclm, nullptr, 0},    {169, &M::pdiblc1, nullptr, 0},
        {170, &M::pdiblc2, nullptr, 0}, {171, &M::pdiblcb, nullptr, 0}, {172, &M::pscbe1, nullptr, 0},
        {173, &M::pscbe2, nullptr, 0},  {174, &M::pvag, nullptr, 0},    {175, &M::js, nullptr, 0},
        {696, &M::jsw, nullptr, 0},     {176, &M::pb, nullptr, 0},      {691, &M::nj, nullptr, 0},
        {177, &M::xti, nullptr, 0},     {178, &M::mj, nullptr, 0},      {660, &M::pbsw, nullptr, 0},
        {179, &M::mjsw, nullptr, 0},    {180, &M::pbswg, nullptr, 0},   {181, &M::mjswg, nullptr, 0},
        {182, &M::cj, nullptr, 0},      {183, &M::vfbcv, nullptr, 0},   {184, &M::vfb, nullptr, 0},
        {185, &M::cjsw, nullptr, 0},    {186, &M::cjswg, nullptr, 0},   {187, &M::tpb, nullptr, 0},
        {188, &M::tcj, nullptr, 0},     {189, &M::tpbsw, nullptr, 0},   {190, &M::tcjsw, nullptr, 0},
        {191, &M::tpbswg, nullptr, 0},  {194, &M::tcjswg, nullptr, 0},  {195, &M::acde, nullptr, 0},
        {196, &M::moin, nullptr, 0},    {197, &M::noff, nullptr, 0},    {198, &M::voffcv, nullptr, 0},
        {199, &M::lintnoi, nullptr, 0}, {669, &M::lint, nullptr, 0},    {200, &M::ll, nullptr, 0},
        {201, &M::llc, nullptr, 0},     {202, &M::lln, nullptr, 0},     {203, &M::lw, nullptr, 0},
        {204, &M::lwc, nullptr, 0},     {205, &M::lwn, nullptr, 0},     {206, &M::lwl, nullptr, 0},
        {207, &M::lwlc, nullptr, 0},    {208, &M::wr, nullptr, 0},      {677, &M::wint, nullptr, 0},
        {209, &M::dwg, nullptr, 0},     {212, &M::dwb, nullptr, 0},     {213, &M::wl, nullptr, 0},
        {215, &M::wlc, nullptr, 0},     {216, &M::wln, nullptr, 0},     {217, &M::ww, nullptr, 0},
        {218, &M::wwc, nullptr, 0},     {219, &M::wwn, nullptr, 0},     {220, &M::wwl, nullptr, 0},
        {221, &M::wwlc, nullptr, 0},    {222, &M::b0, nullptr, 0},      {223, &M::b1, nullptr, 0},
        {224, &M::cgsl, nullptr, 0},    {225, &M::cgdl, nullptr, 0},    {226, &M::ckappa, nullptr, 0},
        {227, &M::cf, nullptr, 0},      {228, &M::clc, nullptr, 0},     {229, &M::cle, nullptr, 0},
        {230, &M::dwc, nullptr, 0},     {231, &M::dlc, nullptr, 0},     {232, &M::alpha0, nullptr, 0},
        {233, &M::alpha1, nullptr, 0},  {234, &M::beta0, nullptr, 0},   {235, &M::ijth, nullptr, 0},
        {236, nullptr, &M::lbin, 0},    {237, nullptr, &M::lbin, 1},    {238, nullptr, &M::lbin, 2},
        {239, nullptr, &M::lbin, 3},    {240, nullptr, &M::lbin, 4},    {241, nullptr, &M::lbin, 5},
        {242, nullptr, &M::lbin, 6},    {243, nullptr, &M::lbin, 7},    {244, nullptr, &M::lbin, 8},
        {245, nullptr, &M::lbin, 9},    {246, nullptr, &M::lbin, 10},   {247, nullptr, &M::lbin, 11},
        {248, nullptr, &M::lbin, 12},   {249, nullptr, &M::lbin, 13},   {263, nullptr, &M::lbin, 14},
        {265, nullptr, &M::lbin, 15},   {250, nullptr, &M::lbin, 16},   {251, nullptr, &M::lbin, 17},
        {252, nullptr, &M::lbin, 18},   {253, nullptr, &M::lbin, 19},   {254, nullptr, &M::lbin, 20},
        {255, nullptr, &M::lbin, 21},   {256, nullptr, &M::lbin, 22},   {257, nullptr, &M::lbin, 23},
        {258, nullptr, &M::lbin, 24},   {259, nullptr, &M::lbin, 25},   {260, nullptr, &M::lbin, 26},
        {261, nullptr, &M::lbin, 27},   {262, nullptr, &M::lbin, 28},   {264, nullptr, &M::lbin, 29},
        {266, nullptr, &M::lbin, 30},   {267, nullptr, &M::lbin, 31},   {268, nullptr, &M::lbin, 32},
        {269, nullptr, &M::lbin, 33},   {270, nullptr, &M::lbin, 34},   {271, nullptr, &M::lbin, 35},
        {272, nullptr, &M::lbin, 36},   {273, nullptr, &M::lbin, 37},   {292, nullptr, &M::lbin, 38},
        {274, nullptr, &M::lbin, 39},   {275, nullptr, &M::lbin, 40},   {276, nullptr, &M::lbin, 41},
        {277, nullptr, &M::lbin, 42},   {278, nullptr, &M::lbin, 43},   {279, nullptr, &M::lbin, 44},
        {280, nullptr, &M::lbin, 45},   {281, nullptr, &M::lbin, 46},   {282, nullptr, &M::lbin, 47},
        {283, nullptr, &M::lbin, 71},   {284, nullptr, &M::lbin, 49},   {285, nullptr, &M::lbin, 50},
        {286, nullptr, &M::lbin, 51},   {287, nullptr, &M::lbin, 52},   {288, nullptr, &M::lbin, 53},
        {289, nullptr, &M::lbin, 54},   {290, nullptr, &M::lbin, 55},   {291, nullptr, &M::lbin, 56},
        {293, nullptr, &M::lbin, 57},   {294, nullptr, &M::lbin, 58},   {295, nullptr, &M::lbin, 59},
        {296, nullptr, &M::lbin, 60},   {297, nullptr, &M::lbin, 61},   {298, nullptr, &M::lbin, 62},
        {299, nullptr, &M::lbin, 63},   {300, nullptr, &M::lbin, 64},   {301, nullptr, &M::lbin, 65},
        {302, nullptr, &M::lbin, 66},   {303, nullptr, &M::lbin, 67},   {304, nullptr, &M::lbin, 72},
        {305, nullptr, &M::lbin, 73},   {306, nullptr, &M::lbin, 74},   {307, nullptr, &M::lbin, 75},
        {308, nullptr, &M::lbin, 76},   {309, nullptr, &M::lbin, 77},   {310, nullptr, &M::lbin, 68},
        {311, nullptr, &M::lbin, 69},   {312, nullptr, &M::lbin, 70},   {313, nullptr, &M::lbin, 78},
        {314, nullptr, &M::lbin, 48},   {315, nullptr, &M::lbin, 81},   {316, nullptr, &M::lbin, 82},
        {317, nullptr, &M::lbin, 79},   {318, nullptr, &M::lbin, 80},   {319, nullptr, &M::wbin, 0},
        {320, nullptr, &M::wbin, 1},    {321, nullptr, &M::wbin, 2},    {322, nullptr, &M::wbin, 3},
        {323, nullptr, &M::wbin, 4},    {324, nullptr, &M::wbin, 5},    {325, nullptr, &M::wbin, 6},
        {326, nullptr, &M::wbin, 7},    {327, nullptr, &M::wbin, 8},    {328, nullptr, &M::wbin, 9},
        {329, nullptr, &M::wbin, 10},   {330, nullptr, &M::wbin, 11},   {331, nullptr, &M::wbin, 12},
        {332, nullptr, &M::wbin, 13},   {393, nullptr, &M::wbin, 14},   {395, nullptr, &M::wbin, 15},
        {333, nullptr, &M::wbin, 16},   {334, nullptr, &M::wbin, 17},   {335, nullptr, &M::wbin, 18},
        {336, nullptr, &M::wbin, 19},   {337, nullptr, &M::wbin, 20},   {338, nullptr, &M::wbin, 21},
        {339, nullptr, &M::wbin, 22},   {340, nullptr, &M::wbin, 23},   {341, nullptr, &M::wbin, 24},
        {342, nullptr, &M::wbin, 25},   {343, nullptr, &M::wbin, 26},   {344, nullptr, &M::wbin, 27},
        {345, nullptr, &M::wbin, 28},   {346, nullptr, &M::wbin, 29},   {347, nullptr, &M::wbin, 30},
        {348, nullptr, &M::wbin, 31},   {349, nullptr, &M::wbin, 32},   {350, nullptr, &M::wbin, 33},
        {351, nullptr, &M::wbin, 34},   {352, nullptr, &M::wbin, 35},   {353, nullptr, &M::wbin, 36},
        {354, nullptr, &M::wbin, 37},   {422, nullptr, &M::wbin, 38},   {355, nullptr, &M::wbin, 39},
        {356, nullptr, &M::wbin, 40},   {357, nullptr, &M::wbin, 41},   {358, nullptr, &M::wbin, 42},
        {359, nullptr, &M::wbin, 43},   {360, nullptr, &M::wbin, 44},   {361, nullptr, &M::wbin, 45},
        {362, nullptr, &M::wbin, 46},   {363, nullptr, &M::wbin, 47},   {364, nullptr, &M::wbin, 71},
        {365, nullptr, &M::wbin, 49},   {366, nullptr, &M::wbin, 50},   {367, nullptr, &M::wbin, 51},
        {368, nullptr, &M::wbin, 52},   {369, nullptr, &M::wbin, 53},   {370, nullptr, &M::wbin, 54},
        {371, nullptr, &M::wbin, 55},   {372, nullptr, &M::wbin, 56},   {373, nullptr, &M::wbin, 57},
        {374, nullptr, &M::wbin, 58},   {375, nullptr, &M::wbin, 59},   {376, nullptr, &M::wbin, 60},
        {377, nullptr, &M::wbin, 61},   {378, nullptr, &M::wbin, 62},   {379, nullptr, &M::wbin, 63},
        {380, nullptr, &M::wbin, 64},   {381, nullptr, &M::wbin, 65},   {382, nullptr, &M::wbin, 66},
        {383, nullptr, &M::wbin, 67},   {384, nullptr, &M::wbin, 72},   {385, nullptr, &M::wbin, 73},
        {386, nullptr, &M::wbin, 74},   {387, nullptr, &M::wbin, 75},   {388, nullptr, &M::wbin, 76},
        {389, nullptr, &M::wbin, 77},   {390, nullptr, &M::wbin, 68},   {391, nullptr, &M::wbin, 69},
        {392, nullptr, &M::wbin, 70},   {394, nullptr, &M::wbin, 78},   {396, nullptr, &M::wbin, 48},
        {397, nullptr, &M::wbin, 81},   {398, nullptr, &M::wbin, 82},   {399, nullptr, &M::wbin, 79},
        {400, nullptr, &M::wbin, 80},   {401, nullptr, &M::pbin, 0},    {402, nullptr, &M::pbin, 1},
        {403, nullptr, &M::pbin, 2},    {404, nullptr, &M::pbin, 3},    {405, nullptr, &M::pbin, 4},
        {406, nullptr, &M::pbin, 5},    {407, nullptr, &M::pbin, 6},    {408, nullptr, &M::pbin, 7},
        {409, nullptr, &M::pbin, 8},    {410, nullptr, &M::pbin, 9},    {411, nullptr, &M::pbin, 10},
        {412, nullptr, &M::pbin, 11},   {413, nullptr, &M::pbin, 12},   {414, nullptr, &M::pbin, 13},
        {523, nullptr, &M::pbin, 14},   {525, nullptr, &M::pbin, 15},   {415, nullptr, &M::pbin, 16},
        {416, nullptr, &M::pbin, 17},   {417, nullptr, &M::pbin, 18},   {418, nullptr, &M::pbin, 19},
        {419, nullptr, &M::pbin, 20},   {420, nullptr, &M::pbin, 21},   {421, nullptr, &M::pbin, 22},
        {423, nullptr, &M::pbin, 23},   {424, nullptr, &M::pbin, 24},   {425, nullptr, &M::pbin, 25},
        {426, nullptr, &M::pbin, 26},   {427, nullptr, &M::pbin, 27},   {428, nullptr, &M::pbin, 28},
        {429, nullptr, &M::pbin, 29},   {430, nullptr, &M::pbin, 30},   {431, nullptr, &M::pbin, 31},
        {432, nullptr, &M::pbin, 32},   {433, nullptr, &M::pbin, 33},   {434, nullptr, &M::pbin, 34},
        {435, nullptr, &M::pbin, 35},   {436, nullptr, &M::pbin, 36},   {437, nullptr, &M::pbin, 37},
        {552, nullptr, &M::pbin, 38},   {438, nullptr, &M::pbin, 39},   {439, nullptr, &M::pbin, 40},
        {440, nullptr, &M::pbin, 41},   {441, nullptr, &M::pbin, 42},   {442, nullptr, &M::pbin, 43},
        {443, nullptr, &M::pbin, 44},   {444, nullptr, &M::pbin, 45},   {445, nullptr, &M::pbin, 46},
        {446, nullptr, &M::pbin, 47},   {447, nullptr, &M::pbin, 71},   {448, nullptr, &M::pbin, 49},
        {449, nullptr, &M::pbin, 50},   {450, nullptr, &M::pbin, 51},   {451, nullptr, &M::pbin, 52},
        {452, nullptr, &M::pbin, 53},   {453, nullptr, &M::pbin, 54},   {454, nullptr, &M::pbin, 55},
        {455, nullptr, &M::pbin, 56},   {456, nullptr, &M::pbin, 57},   {457, nullptr, &M::pbin, 58},
        {458, nullptr, &M::pbin, 59},   {459, nullptr, &M::pbin, 60},   {460, nullptr, &M::pbin, 61},
        {461, nullptr, &M::pbin, 62},   {462, nullptr, &M::pbin, 63},   {463, nullptr, &M::pbin, 64},
        {464, nullptr, &M::pbin, 65},   {465, nullptr, &M::pbin, 66},   {466, nullptr, &M::pbin, 67},
        {467, nullptr, &M::pbin, 72},   {468, nullptr, &M::pbin, 73},   {469, nullptr, &M::pbin, 74},
        {470, nullptr, &M::pbin, 75},   {471, nullptr, &M::pbin, 76},   {472, nullptr, &M::pbin, 77},
        {473, nullptr, &M::pbin, 68},   {474, nullptr, &M::pbin, 69},   {475, nullptr, &M::pbin, 70},
        {476, nullptr, &M::pbin, 78},   {477, nullptr, &M::pbin, 48},   {478, nullptr, &M::pbin, 81},
        {479, nullptr, &M::pbin, 82},   {480, nullptr, &M::pbin, 79},   {481, nullptr, &M::pbin, 80},
        {482, &M::noia, nullptr, 0},    {483, &M::noib, nullptr, 0},    {484, &M::noic, nullptr, 0},
        {485, &M::em, nullptr, 0},      {486, &M::ef, nullptr, 0},      {487, &M::af, nullptr, 0},
        {488, &M::kf, nullptr, 0},      {489, &M::rd, nullptr, 0},      {490, &M::rs, nullptr, 0},
        {491, &M::gdsnoi, nullptr, 0},  {492, &M::tt, nullptr, 0},      {214, &M::dtoxcv, nullptr, 0},
    };
    for (const Bsim3RealRow<T>& r : kRows)
        if (r.id == id) return &r;
    return nullptr;
}

// The rows accepted for other programs' decks: their log line, or none.
struct Bsim3IgnoredRow {
    std::uint32_t id;
    const wchar_t* message;
};
constexpr Bsim3IgnoredRow kBsim3IgnoredRows[] = {
    {kB3pXl, L"Ignoring BSIM parameter XL\n"},
    {kB3pXw, L"Ignoring BSIM parameter XW\n"},
    {kB3pAcm, L"Ignoring BSIM parameter ACM\n"},
    {kB3pLdif, L"Ignoring BSIM parameter LDIF\n"},
    {kB3pHdif, L"Ignoring BSIM parameter HDIF\n"},
    {kB3pTlev, L"Ignoring BSIM parameter TLEV\n"},
    {kB3pTlevc, L"Ignoring BSIM parameter TLEVC\n"},
    {kB3pCta, L"Ignoring BSIM parameter CTA\n"},
    {kB3pCtp, L"Ignoring BSIM parameter CTP\n"},
    {kB3pPta, L"Ignoring BSIM parameter PTA\n"},
    {kB3pPtp, L"Ignoring BSIM parameter PTP\n"},
    {kB3pCalcacm, L"Ignoring BSIM parameter CALCACM\n"},
    {kB3pSfvtflag, L"Ignoring BSIM parameter SFVTFLAGl\n"},
    {kB3pVfbflag, L"Ignoring BSIM parameter VFBFLAG\n"},
    {kB3pCgson12a, L"Ignoring BSIM parameter CGSON12A\n"},
    {kB3pLmin, nullptr},
    {kB3pLmax, nullptr},
    {kB3pWmin, nullptr},
    {kB3pWmax, nullptr},
    {kB3pVds, nullptr},
    {kB3pRon, nullptr},
    {kB3pQg, nullptr},
    {kB3pMfg, nullptr},
};

template <class R> R B3DopingPerCm3(R v, R threshold) {
    return v > threshold ? v * R(1e-6) : v;
}

} // namespace

template <class T>
std::uint32_t BSIM3mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                          GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<BSIM3model<T>&>(*generic);
    if (id < kB3pCapmod || id > kB3pMfg) return 5;
    for (const Bsim3IgnoredRow& r : kBsim3IgnoredRows) {
        if (r.id != id) continue;
        if (r.message) LogPrint(g, r.message, std::wcslen(r.message));
        return 0;
    }
    if (const Bsim3RealRow<T>* r = FindBsim3RealRow<T>(id)) {
        R v = AsReal(*value);
        switch (id) {
        case kB3pTnom:
            v += R(273.15);
            break;
        case kB3pNch:
        case kB3pLnch:
        case kB3pWnch:
        case kB3pPnch:
            v = B3DopingPerCm3(v, R(1e20));
            break;
        case kB3pNgate:
        case kB3pLngate:
        case kB3pWngate:
        case kB3pPngate:
            v = B3DopingPerCm3(v, R(1e23));
            break;
        default:
            break;
        }
        if (r->field)
            model.*(r->field) = v;
        else
            (model.*(r->coefficients))[r->slot] = v;
        if (id != kB3pDtoxcv) model.SetGiven(id);
        return 0;
    }
    const auto integer = [&] { return static_cast<std::int32_t>(AsInteger(*value)); };
    std::int32_t* selector = nullptr;
    switch (id) {
    case kB3pCapmod:
        selector = &model.capmod;
        break;
    case kB3pMobmod:
        selector = &model.mobmod;
        break;
    case kB3pNoimod:
        selector = &model.noimod;
        break;
    case kB3pAcnqsmod:
        selector = &model.acnqsmod;
        break;
    case kB3pParamchk:
        selector = &model.paramchk;
        break;
    case kB3pBinunit:
        selector = &model.binunit;
        break;
    case kB3pNqsmod:
        selector = &model.nqsmod;
        break;
    case kB3pNlev:
        model.nlev = integer();
        return 0;
    case kB3pVersion:
        model.version = AsText(*value);
        model.SetGiven(id);
        return 0;
    case kB3pNmos:
    case kB3pPmos:
        if (AsInteger(*value) != 0) {
            model.type = id == kB3pNmos ? 1 : -1;
            model.SetGiven(kB3pNmos);
        }
        return 0;
    default:
        return 5;
    }
    *selector = integer();
    model.SetGiven(id);
    return 0;
}

#define TARVEX_BSIM3_MODEL_PARAMS(T)                                                                         \
    template std::uint32_t BSIM3mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_BSIM3_MODEL_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM3_MODEL_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM3_MODEL_PARAMS

} // namespace tarvex
