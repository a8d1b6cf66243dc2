// The BSIM3 model-parameter table and setter. The setter stores a value and its
// given bit; defaults belong to set-up. Doping densities above the usual range
// are read as per cubic metre and converted to per cubic centimetre; tnom
// arrives in degrees Celsius and is kept in kelvin. A few parameters of other
// programs' decks are accepted and ignored, some of them with a log line.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/bsim3/bsim3/bsim3_param_ids.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/expr/param_variant.h"
#include "engine/sparse/code_generator.h"

#include <array>
#include <cwchar>

namespace tarvex {

// Turns model parameters into fields of a BSIM3 model object in two steps joined by a numeric id.
// This table gives each accepted name its id and value kind; BSIM3mParam takes the id with a value
// and tries the ignored list, the real and binned rows, the selector rows and last a short switch.
// Names may share an id, as vth0 and vtho share 146, and then reach the same field. A new
// parameter needs a name row here and a place in one of those later stages, or setting it returns
// 5. The declared row count must grow with the rows, since too many initialisers do not compile.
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

// The named real parameters: id, field and given bit (dtoxcv is kept without one).
template <class T, class M = BSIM3model<T>>
constexpr RealParamField<M, typename T::Real> kBsim3RealRows[] = {
    {kB3pTox, &M::tox, kB3pTox},
    {kB3pToxm, &M::toxm, kB3pToxm},
    {kB3pCdsc, &M::cdsc, kB3pCdsc},
    {kB3pCdscb, &M::cdscb, kB3pCdscb},
    {kB3pCdscd, &M::cdscd, kB3pCdscd},
    {kB3pCit, &M::cit, kB3pCit},
    {kB3pNfactor, &M::nfactor, kB3pNfactor},
    {kB3pXj, &M::xj, kB3pXj},
    {kB3pVsat, &M::vsat, kB3pVsat},
    {kB3pAt, &M::at, kB3pAt},
    {kB3pA0, &M::a0, kB3pA0},
    {kB3pAgs, &M::ags, kB3pAgs},
    {kB3pA1, &M::a1, kB3pA1},
    {kB3pA2, &M::a2, kB3pA2},
    {kB3pKeta, &M::keta, kB3pKeta},
    {kB3pNsub, &M::nsub, kB3pNsub},
    {kB3pNch, &M::nch, kB3pNch},
    {kB3pNgate, &M::ngate, kB3pNgate},
    {kB3pGamma1, &M::gamma1, kB3pGamma1},
    {kB3pGamma2, &M::gamma2, kB3pGamma2},
    {kB3pVbx, &M::vbx, kB3pVbx},
    {kB3pVbm, &M::vbm, kB3pVbm},
    {kB3pXt, &M::xt, kB3pXt},
    {kB3pK1, &M::k1, kB3pK1},
    {kB3pKt1, &M::kt1, kB3pKt1},
    {kB3pKt1l, &M::kt1l, kB3pKt1l},
    {kB3pKt2, &M::kt2, kB3pKt2},
    {kB3pK2, &M::k2, kB3pK2},
    {kB3pK3, &M::k3, kB3pK3},
    {kB3pK3b, &M::k3b, kB3pK3b},
    {kB3pW0, &M::w0, kB3pW0},
    {kB3pNlx, &M::nlx, kB3pNlx},
    {kB3pDvt0, &M::dvt0, kB3pDvt0},
    {kB3pDvt1, &M::dvt1, kB3pDvt1},
    {kB3pDvt2, &M::dvt2, kB3pDvt2},
    {kB3pDvt0w, &M::dvt0w, kB3pDvt0w},
    {kB3pDvt1w, &M::dvt1w, kB3pDvt1w},
    {kB3pDvt2w, &M::dvt2w, kB3pDvt2w},
    {kB3pDrout, &M::drout, kB3pDrout},
    {kB3pDsub, &M::dsub, kB3pDsub},
    {kB3pVth0, &M::vth0, kB3pVth0},
    {kB3pUa, &M::ua, kB3pUa},
    {kB3pUa1, &M::ua1, kB3pUa1},
    {kB3pUb, &M::ub, kB3pUb},
    {kB3pUb1, &M::ub1, kB3pUb1},
    {kB3pUc, &M::uc, kB3pUc},
    {kB3pUc1, &M::uc1, kB3pUc1},
    {kB3pU0, &M::u0, kB3pU0},
    {kB3pUte, &M::ute, kB3pUte},
    {kB3pVoff, &M::voff, kB3pVoff},
    {kB3pTnom, &M::tnom, kB3pTnom, ParamStore::Celsius},
    {kB3pCgso, &M::cgso, kB3pCgso},
    {kB3pCgdo, &M::cgdo, kB3pCgdo},
    {kB3pCgbo, &M::cgbo, kB3pCgbo},
    {kB3pXpart, &M::xpart, kB3pXpart},
    {kB3pElm, &M::elm, kB3pElm},
    {kB3pDelta, &M::delta, kB3pDelta},
    {kB3pRsh, &M::rsh, kB3pRsh},
    {kB3pRdsw, &M::rdsw, kB3pRdsw},
    {kB3pPrwg, &M::prwg, kB3pPrwg},
    {kB3pPrwb, &M::prwb, kB3pPrwb},
    {kB3pPrt, &M::prt, kB3pPrt},
    {kB3pEta0, &M::eta0, kB3pEta0},
    {kB3pEtab, &M::etab, kB3pEtab},
    {kB3pPclm, &M::pclm, kB3pPclm},
    {kB3pPdiblc1, &M::pdiblc1, kB3pPdiblc1},
    {kB3pPdiblc2, &M::pdiblc2, kB3pPdiblc2},
    {kB3pPdiblcb, &M::pdiblcb, kB3pPdiblcb},
    {kB3pPscbe1, &M::pscbe1, kB3pPscbe1},
    {kB3pPscbe2, &M::pscbe2, kB3pPscbe2},
    {kB3pPvag, &M::pvag, kB3pPvag},
    {kB3pJs, &M::js, kB3pJs},
    {kB3pJsw, &M::jsw, kB3pJsw},
    {kB3pPb, &M::pb, kB3pPb},
    {kB3pNj, &M::nj, kB3pNj},
    {kB3pXti, &M::xti, kB3pXti},
    {kB3pMj, &M::mj, kB3pMj},
    {kB3pPbsw, &M::pbsw, kB3pPbsw},
    {kB3pMjsw, &M::mjsw, kB3pMjsw},
    {kB3pPbswg, &M::pbswg, kB3pPbswg},
    {kB3pMjswg, &M::mjswg, kB3pMjswg},
    {kB3pCj, &M::cj, kB3pCj},
    {kB3pVfbcv, &M::vfbcv, kB3pVfbcv},
    {kB3pVfb, &M::vfb, kB3pVfb},
    {kB3pCjsw, &M::cjsw, kB3pCjsw},
    {kB3pCjswg, &M::cjswg, kB3pCjswg},
    {kB3pTpb, &M::tpb, kB3pTpb},
    {kB3pTcj, &M::tcj, kB3pTcj},
    {kB3pTpbsw, &M::tpbsw, kB3pTpbsw},
    {kB3pTcjsw, &M::tcjsw, kB3pTcjsw},
    {kB3pTpbswg, &M::tpbswg, kB3pTpbswg},
    {kB3pTcjswg, &M::tcjswg, kB3pTcjswg},
    {kB3pAcde, &M::acde, kB3pAcde},
    {kB3pMoin, &M::moin, kB3pMoin},
    {kB3pNoff, &M::noff, kB3pNoff},
    {kB3pVoffcv, &M::voffcv, kB3pVoffcv},
    {kB3pLintnoi, &M::lintnoi, kB3pLintnoi},
    {kB3pLint, &M::lint, kB3pLint},
    {kB3pLl, &M::ll, kB3pLl},
    {kB3pLlc, &M::llc, kB3pLlc},
    {kB3pLln, &M::lln, kB3pLln},
    {kB3pLw, &M::lw, kB3pLw},
    {kB3pLwc, &M::lwc, kB3pLwc},
    {kB3pLwn, &M::lwn, kB3pLwn},
    {kB3pLwl, &M::lwl, kB3pLwl},
    {kB3pLwlc, &M::lwlc, kB3pLwlc},
    {kB3pWr, &M::wr, kB3pWr},
    {kB3pWint, &M::wint, kB3pWint},
    {kB3pDwg, &M::dwg, kB3pDwg},
    {kB3pDwb, &M::dwb, kB3pDwb},
    {kB3pWl, &M::wl, kB3pWl},
    {kB3pWlc, &M::wlc, kB3pWlc},
    {kB3pWln, &M::wln, kB3pWln},
    {kB3pWw, &M::ww, kB3pWw},
    {kB3pWwc, &M::wwc, kB3pWwc},
    {kB3pWwn, &M::wwn, kB3pWwn},
    {kB3pWwl, &M::wwl, kB3pWwl},
    {kB3pWwlc, &M::wwlc, kB3pWwlc},
    {kB3pB0, &M::b0, kB3pB0},
    {kB3pB1, &M::b1, kB3pB1},
    {kB3pCgsl, &M::cgsl, kB3pCgsl},
    {kB3pCgdl, &M::cgdl, kB3pCgdl},
    {kB3pCkappa, &M::ckappa, kB3pCkappa},
    {kB3pCf, &M::cf, kB3pCf},
    {kB3pClc, &M::clc, kB3pClc},
    {kB3pCle, &M::cle, kB3pCle},
    {kB3pDwc, &M::dwc, kB3pDwc},
    {kB3pDlc, &M::dlc, kB3pDlc},
    {kB3pAlpha0, &M::alpha0, kB3pAlpha0},
    {kB3pAlpha1, &M::alpha1, kB3pAlpha1},
    {kB3pBeta0, &M::beta0, kB3pBeta0},
    {kB3pIjth, &M::ijth, kB3pIjth},
    {kB3pNoia, &M::noia, kB3pNoia},
    {kB3pNoib, &M::noib, kB3pNoib},
    {kB3pNoic, &M::noic, kB3pNoic},
    {kB3pEm, &M::em, kB3pEm},
    {kB3pEf, &M::ef, kB3pEf},
    {kB3pAf, &M::af, kB3pAf},
    {kB3pKf, &M::kf, kB3pKf},
    {kB3pRd, &M::rd, kB3pRd},
    {kB3pRs, &M::rs, kB3pRs},
    {kB3pGdsnoi, &M::gdsnoi, kB3pGdsnoi},
    {kB3pTt, &M::tt, kB3pTt},
    {kB3pDtoxcv, &M::dtoxcv, kNoGivenBit},
};

// The doping densities that may be given per cubic metre.
constexpr FetDopingRow kBsim3Doping[] = {{kB3pNch, kB3binNpeak, 1e20}, {kB3pNgate, kB3binNgate, 1e23}};

// The selectors (nlev keeps no given bit).
template <class T, class M = BSIM3model<T>>
constexpr RealParamField<M, std::int32_t> kBsim3Selectors[] = {
    {kB3pCapmod, &M::capmod, kB3pCapmod},       {kB3pMobmod, &M::mobmod, kB3pMobmod},
    {kB3pNoimod, &M::noimod, kB3pNoimod},       {kB3pAcnqsmod, &M::acnqsmod, kB3pAcnqsmod},
    {kB3pParamchk, &M::paramchk, kB3pParamchk}, {kB3pBinunit, &M::binunit, kB3pBinunit},
    {kB3pNqsmod, &M::nqsmod, kB3pNqsmod},       {kB3pNlev, &M::nlev, kNoGivenBit},
};

// Ids of the length, width and product coefficient of each binned parameter (Bsim3Binned order).
constexpr std::uint32_t kBsim3BinIds[83][3] = {
    {kB3pLcdsc, kB3pWcdsc, kB3pPcdsc},          // kB3binCdsc
    {kB3pLcdscb, kB3pWcdscb, kB3pPcdscb},       // kB3binCdscb
    {kB3pLcdscd, kB3pWcdscd, kB3pPcdscd},       // kB3binCdscd
    {kB3pLcit, kB3pWcit, kB3pPcit},             // kB3binCit
    {kB3pLnfactor, kB3pWnfactor, kB3pPnfactor}, // kB3binNfactor
    {kB3pLxj, kB3pWxj, kB3pPxj},                // kB3binXj
    {kB3pLvsat, kB3pWvsat, kB3pPvsat},          // kB3binVsat
    {kB3pLat, kB3pWat, kB3pPat},                // kB3binAt
    {kB3pLa0, kB3pWa0, kB3pPa0},                // kB3binA0
    {kB3pLags, kB3pWags, kB3pPags},             // kB3binAgs
    {kB3pLa1, kB3pWa1, kB3pPa1},                // kB3binA1
    {kB3pLa2, kB3pWa2, kB3pPa2},                // kB3binA2
    {kB3pLketa, kB3pWketa, kB3pPketa},          // kB3binKeta
    {kB3pLnsub, kB3pWnsub, kB3pPnsub},          // kB3binNsub
    {kB3pLnch, kB3pWnch, kB3pPnch},             // kB3binNpeak
    {kB3pLngate, kB3pWngate, kB3pPngate},       // kB3binNgate
    {kB3pLgamma1, kB3pWgamma1, kB3pPgamma1},    // kB3binGamma1
    {kB3pLgamma2, kB3pWgamma2, kB3pPgamma2},    // kB3binGamma2
    {kB3pLvbx, kB3pWvbx, kB3pPvbx},             // kB3binVbx
    {kB3pLvbm, kB3pWvbm, kB3pPvbm},             // kB3binVbm
    {kB3pLxt, kB3pWxt, kB3pPxt},                // kB3binXt
    {kB3pLk1, kB3pWk1, kB3pPk1},                // kB3binK1
    {kB3pLkt1, kB3pWkt1, kB3pPkt1},             // kB3binKt1
    {kB3pLkt1l, kB3pWkt1l, kB3pPkt1l},          // kB3binKt1l
    {kB3pLkt2, kB3pWkt2, kB3pPkt2},             // kB3binKt2
    {kB3pLk2, kB3pWk2, kB3pPk2},                // kB3binK2
    {kB3pLk3, kB3pWk3, kB3pPk3},                // kB3binK3
    {kB3pLk3b, kB3pWk3b, kB3pPk3b},             // kB3binK3b
    {kB3pLw0, kB3pWw0, kB3pPw0},                // kB3binW0
    {kB3pLnlx, kB3pWnlx, kB3pPnlx},             // kB3binNlx
    {kB3pLdvt0, kB3pWdvt0, kB3pPdvt0},          // kB3binDvt0
    {kB3pLdvt1, kB3pWdvt1, kB3pPdvt1},          // kB3binDvt1
    {kB3pLdvt2, kB3pWdvt2, kB3pPdvt2},          // kB3binDvt2
    {kB3pLdvt0w, kB3pWdvt0w, kB3pPdvt0w},       // kB3binDvt0w
    {kB3pLdvt1w, kB3pWdvt1w, kB3pPdvt1w},       // kB3binDvt1w
    {kB3pLdvt2w, kB3pWdvt2w, kB3pPdvt2w},       // kB3binDvt2w
    {kB3pLdrout, kB3pWdrout, kB3pPdrout},       // kB3binDrout
    {kB3pLdsub, kB3pWdsub, kB3pPdsub},          // kB3binDsub
    {kB3pLvth0, kB3pWvth0, kB3pPvth0},          // kB3binVth0
    {kB3pLua, kB3pWua, kB3pPua},                // kB3binUa
    {kB3pLua1, kB3pWua1, kB3pPua1},             // kB3binUa1
    {kB3pLub, kB3pWub, kB3pPub},                // kB3binUb
    {kB3pLub1, kB3pWub1, kB3pPub1},             // kB3binUb1
    {kB3pLuc, kB3pWuc, kB3pPuc},                // kB3binUc
    {kB3pLuc1, kB3pWuc1, kB3pPuc1},             // kB3binUc1
    {kB3pLu0, kB3pWu0, kB3pPu0},                // kB3binU0
    {kB3pLute, kB3pWute, kB3pPute},             // kB3binUte
    {kB3pLvoff, kB3pWvoff, kB3pPvoff},          // kB3binVoff
    {kB3pLvfb, kB3pWvfb, kB3pPvfb},             // kB3binVfb
    {kB3pLdelta, kB3pWdelta, kB3pPdelta},       // kB3binDelta
    {kB3pLrdsw, kB3pWrdsw, kB3pPrdsw},          // kB3binRdsw
    {kB3pLprwg, kB3pWprwg, kB3pPprwg},          // kB3binPrwg
    {kB3pLprwb, kB3pWprwb, kB3pPprwb},          // kB3binPrwb
    {kB3pLprt, kB3pWprt, kB3pPprt},             // kB3binPrt
    {kB3pLeta0, kB3pWeta0, kB3pPeta0},          // kB3binEta0
    {kB3pLetab, kB3pWetab, kB3pPetab},          // kB3binEtab
    {kB3pLpclm, kB3pWpclm, kB3pPpclm},          // kB3binPclm
    {kB3pLpdiblc1, kB3pWpdiblc1, kB3pPpdiblc1}, // kB3binPdiblc1
    {kB3pLpdiblc2, kB3pWpdiblc2, kB3pPpdiblc2}, // kB3binPdiblc2
    {kB3pLpdiblcb, kB3pWpdiblcb, kB3pPpdiblcb}, // kB3binPdiblcb
    {kB3pLpscbe1, kB3pWpscbe1, kB3pPpscbe1},    // kB3binPscbe1
    {kB3pLpscbe2, kB3pWpscbe2, kB3pPpscbe2},    // kB3binPscbe2
    {kB3pLpvag, kB3pWpvag, kB3pPpvag},          // kB3binPvag
    {kB3pLwr, kB3pWwr, kB3pPwr},                // kB3binWr
    {kB3pLdwg, kB3pWdwg, kB3pPdwg},             // kB3binDwg
    {kB3pLdwb, kB3pWdwb, kB3pPdwb},             // kB3binDwb
    {kB3pLb0, kB3pWb0, kB3pPb0},                // kB3binB0
    {kB3pLb1, kB3pWb1, kB3pPb1},                // kB3binB1
    {kB3pLalpha0, kB3pWalpha0, kB3pPalpha0},    // kB3binAlpha0
    {kB3pLalpha1, kB3pWalpha1, kB3pPalpha1},    // kB3binAlpha1
    {kB3pLbeta0, kB3pWbeta0, kB3pPbeta0},       // kB3binBeta0
    {kB3pLelm, kB3pWelm, kB3pPelm},             // kB3binElm
    {kB3pLcgsl, kB3pWcgsl, kB3pPcgsl},          // kB3binCgsl
    {kB3pLcgdl, kB3pWcgdl, kB3pPcgdl},          // kB3binCgdl
    {kB3pLckappa, kB3pWckappa, kB3pPckappa},    // kB3binCkappa
    {kB3pLcf, kB3pWcf, kB3pPcf},                // kB3binCf
    {kB3pLclc, kB3pWclc, kB3pPclc},             // kB3binClc
    {kB3pLcle, kB3pWcle, kB3pPcle},             // kB3binCle
    {kB3pLvfbcv, kB3pWvfbcv, kB3pPvfbcv},       // kB3binVfbcv
    {kB3pLnoff, kB3pWnoff, kB3pPnoff},          // kB3binNoff
    {kB3pLvoffcv, kB3pWvoffcv, kB3pPvoffcv},    // kB3binVoffcv
    {kB3pLacde, kB3pWacde, kB3pPacde},          // kB3binAcde
    {kB3pLmoin, kB3pWmoin, kB3pPmoin},          // kB3binMoin
};

// The rows accepted for other programs' decks: their log line, or none.
struct Bsim3IgnoredRow {
    // Compared for equality with the id passed to the setter, so the order of the rows does not
    // affect which ids are ignored. If an id were listed twice, the first row would decide the log
    // line, because the search returns at its first match.
    std::uint32_t id;
    // Text for the log, or null when the parameter is dropped without a word. A null here is a
    // normal value and not an error, so code that reads the field has to test it before measuring
    // or printing the string. The rows point at string literals, which live as long as the
    // program, so nothing has to be freed.
    const wchar_t* message;
};
// Fifteen rows carry a log line and the last eight are silent, among them lmin, lmax, wmin and
// wmax, whose values therefore do not reach the model through this setter. Each text ends with its
// own newline because it is handed to the log as it stands. The list is searched before the
// storage tables, so it overrides them: adding the id of nlev here, for example, would stop nlev
// from being stored even though its selector row stayed in place. To start supporting an ignored
// parameter, remove its row here as well as adding a storage row.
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

} // namespace

// Stores one parameter and returns 0, or returns 5 when the id has no place in any stage. The
// stages run from the cheapest refusal to the special cases: range test, ignored list, real and
// binned values, selectors, then version and polarity. The first stage that accepts the id ends
// the call, so an id should belong to just one of them. An ignored parameter also returns 0, which
// means a caller cannot tell from the result whether a value was kept. No default is filled in and
// no value is checked against the others here, so parameters may be set in any order.
template <class T>
std::uint32_t BSIM3mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                          GENmodel* generic) {
    // The cast is not checked at run time. The caller must pass a non-null pointer to a model that
    // really is a BSIM3model built with the same T as this instance; with another T or another
    // device's model the member pointers in the row tables would address the wrong storage. The
    // reference is formed before the id is tested, so the model has to be valid even for an id
    // that will be refused.
    auto& model = static_cast<BSIM3model<T>&>(*generic);
    // Refuses ids outside the block that runs from capmod to mfg, which have the lowest and
    // highest ids in the name table, 101 and 724. The id is unsigned, so a negative number
    // converted by a caller becomes very large and fails the upper test. Passing this test does
    // not mean that the id is known: no name in the table has 500, yet 500 is inside the range and
    // is turned away only at the end of the switch. A parameter added with an id above that of mfg
    // would be refused here until the upper bound is moved.
    if (id < kB3pCapmod || id > kB3pMfg) return 5;
    // A plain linear search is enough for these 23 rows. It has to come before the storage steps
    // finish with the id, because none of them has a row for an ignored parameter: without this
    // loop xl, id 703, would fall through to the default case and return 5 instead of 0. The value
    // is not looked at on this path, so its content and kind make no difference for an ignored
    // parameter.
    for (const Bsim3IgnoredRow& r : kBsim3IgnoredRows) {
        // Moving on early for other ids leaves the rest of the body to the single matching row,
        // and both outcomes there, with or without a message, share the same return.
        if (r.id != id) continue;
        // The null test guards std::wcslen, which must not be called with a null pointer. The
        // length is counted in wide characters, not bytes, and leaves out the terminating zero;
        // for the XL line it is 27, made up of 26 visible characters and spaces plus the newline.
        // The line is written each time the parameter is set, so a deck with several models that
        // give XL logs it once for each such setting.
        if (r.message) LogPrint(g, r.message, std::wcslen(r.message));
        // Returns success without setting a given bit, so the model holds no trace that the
        // parameter was present. Returning here also ends the search, and keeps the id away from
        // the storage steps below.
        return 0;
    }
    // One helper covers three tables: plain fields with their given bits, the 83 rows of length,
    // width and product coefficient ids, and the doping limits. vth0 has a plain row, while lvth0,
    // wvth0 and pvth0 are the columns of one bin row. An nch of 1.7e23 is above its 1e20 limit and
    // is kept as 1.7e17, whereas 1.7e17 is kept unchanged; ngate has the higher limit of 1e23. A
    // tnom of 27 becomes 300.15 because its row is marked Celsius. From this line on the value is
    // dereferenced, so the pointer must not be null for an id that gets this far.
    if (FetStoreModelReal(model, kBsim3RealRows<T>, kBsim3BinIds, kBsim3Doping, id, *value)) return 0;
    // The selectors are stored apart from the reals because their fields are 32-bit integers and
    // the row type fixes the field type. No id occurs in both sets of rows, so the order of these
    // two steps does not change the result. nlev is stored here without a given bit, as dtoxcv is
    // among the reals, so later code cannot learn from the given bits whether either was set and
    // has only the field's value to go by. Integer parameters such as acm and tlev do not reach
    // this step, since the ignored list has already taken them.
    if (FetStoreRow(model, kBsim3Selectors<T>, id, *value)) return 0;
    // What is left for the switch are the parameters that do not fit a row of id, numeric field
    // and given bit: version is text, and nmos and pmos are two flags that act on one property of
    // the model. Any other id that arrives here has no storage at all.
    switch (id) {
    // This is the one text parameter that is kept. The name table marks mfg as a string too, but
    // mfg is on the ignored list and has returned before this point.
    case kB3pVersion:
        // The version stays text rather than a number, so a form with two dots, which no real
        // number can express, is not lost. Nothing is compared or rejected here, and an unexpected
        // version is accepted with the same result as any other.
        model.version = AsText(*value);
        // The row tables carry a given bit beside each field, but version has no row, so its bit
        // is set by hand. The parameter id itself serves as the bit number, as it does in the
        // rows, where the first and third entries are the same. Without this call the text would
        // be stored while the model still reported version as not given, and set-up, which owns
        // the defaults, could not tell it from a missing one.
        model.SetGiven(id);
        return 0;
    // Both flags share one branch because they are two ways of setting the same thing. They have
    // separate ids, 664 and 665 in the name table, so the id has to be passed on to tell them
    // apart.
    case kB3pNmos:
    case kB3pPmos:
        // The id of nmos goes in next to the actual id so that the shared helper, which knows no
        // BSIM3 ids of its own, can tell which of the two flags was named. The flag's value is
        // passed as well, since the name alone does not say whether the flag was switched on or
        // off. This branch makes no SetGiven call itself, unlike the one for version.
        FetSetPolarity(model, id, kB3pNmos, *value);
        return 0;
    // Reached by ids inside the accepted range that no stage has claimed, including gaps in the
    // numbering such as 500. A parameter that was given a name row but no storage row ends here
    // too, so a 5 for a name the table does list points to a forgotten row.
    default:
        // The same code as for an id outside the range, so callers see one kind of refusal for an
        // unknown parameter. The model has not been changed when it is returned from here.
        return 5;
    }
}

// BSIM3mParam is a template whose body is in this source file, so other source files can link only
// to the instances created explicitly here. The macro keeps the long signature in one place, and
// it must be kept in step with the definition above: if a parameter type changes in one and not
// the other, the instantiation no longer matches the template and does not compile. The closing
// semicolon is part of the macro, which is why its uses have none.
#define TARVEX_BSIM3_MODEL_PARAMS(T)                                                                         \
    template std::uint32_t BSIM3mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
// Each line creates a separate function that works on its own BSIM3model type, with the row tables
// instantiated for the same traits. Support for a further number format needs one more line here,
// otherwise code that calls the setter for it compiles against a declaration but fails to link.
// The macro is undefined straight after its last use so that its name does not stay visible in the
// rest of the translation unit.
TARVEX_BSIM3_MODEL_PARAMS(solver_traits::Binary64T)
TARVEX_BSIM3_MODEL_PARAMS(solver_traits::Binary80T)
#undef TARVEX_BSIM3_MODEL_PARAMS

} // namespace tarvex
