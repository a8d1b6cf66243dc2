// The HiSIM-HV parameter tables and setters. A setter stores a value and marks
// it given; it tests no range (the set-up does). The size-dependent parameters'
// length, width and product forms carry the base parameter's id plus 1000,
// 2000 and 3000 (1100, 2100 and 3100 for vmax).
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Maps an instance card's names to the ids HSMHVparam switches on, with the kind of value to be
// read. A new row also needs an entry with the same id in kHsmhvInstanceReals or
// kHsmhvInstanceIntegers, or a branch of its own as off and ic have; without one the setter
// returns 5. The kind has to agree with that entry, because the setter picks AsReal, AsInteger or
// AsRealList by id and does not look at this table. The rows do not follow id order: lover, lovers
// and loverld, 41 to 43, stand near the end.
const ParameterRow HSMHVinstanceParams[kHsmhvInstanceParamCount] = {
    {L"coselfheat", 49, kParamInteger},
    {L"cosubnode", 50, kParamInteger},
    {L"l", 51, kParamReal},
    {L"w", 52, kParamReal},
    {L"ad", 53, kParamReal},
    {L"as", 54, kParamReal},
    {L"pd", 55, kParamReal},
    {L"ps", 56, kParamReal},
    {L"nrd", 57, kParamReal},
    {L"nrs", 58, kParamReal},
    {L"dtemp", 60, kParamReal},
    {L"off", 61, kParamFlag},
    {L"ic", 65, kParamRealList},
    {L"corbnet", 66, kParamInteger},
    {L"rbpb", 67, kParamReal},
    {L"rbpd", 68, kParamReal},
    {L"rbps", 69, kParamReal},
    {L"rbdb", 70, kParamReal},
    {L"rbsb", 71, kParamReal},
    {L"corg", 72, kParamInteger},
    {L"ngcon", 74, kParamReal},
    {L"xgw", 75, kParamReal},
    {L"xgl", 76, kParamReal},
    {L"nf", 77, kParamReal},
    {L"sa", 78, kParamReal},
    {L"sb", 79, kParamReal},
    {L"sd", 80, kParamReal},
    {L"nsubcdfm", 82, kParamReal},
    {L"m", 83, kParamReal},
    {L"subld1", 86, kParamReal},
    {L"subld2", 87, kParamReal},
    {L"lover", 41, kParamReal},
    {L"lovers", 42, kParamReal},
    {L"loverld", 43, kParamReal},
    {L"ldrift1", 88, kParamReal},
    {L"ldrift2", 89, kParamReal},
    {L"ldrift1s", 90, kParamReal},
    {L"ldrift2s", 91, kParamReal},
};

// Maps a model card's names to the ids HSMHVmParam takes. The id, not the name's first letter,
// tells a size form from a base parameter: lpext is 241 and a parameter of its own, while lnpext,
// 1242, is the length form of npext, 242. Likewise wvth0 is 195 and its width form wwvth0 is 2195.
// The bin limits lmin to wbinn use 1000 to 1005, below the first form at 1100. tnom and tref share
// id 124 and so set one field, where the later one on the card wins.
const ParameterRow HSMHVmodelParams[kHsmhvModelParamCount] = {
    {L"nmos", 1, kParamFlag},           {L"pmos", 2, kParamFlag},          {L"level", 3, kParamInteger},
    {L"info", 4, kParamInteger},        {L"noise", 5, kParamInteger},      {L"version", 6, kParamString},
    {L"show", 7, kParamInteger},        {L"corsrd", 11, kParamInteger},    {L"corg", 32, kParamInteger},
    {L"coiprv", 12, kParamInteger},     {L"copprv", 13, kParamInteger},    {L"coadov", 17, kParamInteger},
    {L"coisub", 21, kParamInteger},     {L"coiigs", 22, kParamInteger},    {L"cogidl", 23, kParamInteger},
    {L"coovlp", 24, kParamInteger},     {L"coovlps", 8, kParamInteger},    {L"coflick", 25, kParamInteger},
    {L"coisti", 26, kParamInteger},     {L"conqs", 29, kParamInteger},     {L"corbnet", 33, kParamInteger},
    {L"cothrml", 30, kParamInteger},    {L"coign", 31, kParamInteger},     {L"codfm", 36, kParamInteger},
    {L"coselfheat", 35, kParamInteger}, {L"cosubnode", 48, kParamInteger}, {L"cosym", 37, kParamInteger},
    {L"cotemp", 38, kParamInteger},     {L"coldrift", 39, kParamInteger},  {L"vbsmin", 92, kParamReal},
    {L"vmax", 500, kParamReal},         {L"vmaxt1", 101, kParamReal},      {L"vmaxt2", 102, kParamReal},
    {L"bgtmp1", 103, kParamReal},       {L"bgtmp2", 104, kParamReal},      {L"eg0", 105, kParamReal},
    {L"tox", 106, kParamReal},          {L"xld", 107, kParamReal},         {L"xldld", 108, kParamReal},
    {L"xwdld", 109, kParamReal},        {L"lover", 110, kParamReal},       {L"lovers", 111, kParamReal},
    {L"rdov11", 112, kParamReal},       {L"rdov12", 113, kParamReal},      {L"rdov13", 114, kParamReal},
    {L"rdslp1", 115, kParamReal},       {L"rdict1", 116, kParamReal},      {L"rdslp2", 117, kParamReal},
    {L"rdict2", 118, kParamReal},       {L"loverld", 119, kParamReal},     {L"ldrift1", 120, kParamReal},
    {L"ldrift2", 121, kParamReal},      {L"ldrift1s", 122, kParamReal},    {L"ldrift2s", 123, kParamReal},
    {L"subld1", 125, kParamReal},       {L"subld2", 126, kParamReal},      {L"ddltmax", 127, kParamReal},
    {L"ddltslp", 128, kParamReal},      {L"ddltict", 129, kParamReal},     {L"vfbover", 130, kParamReal},
    {L"nover", 131, kParamReal},        {L"novers", 132, kParamReal},      {L"xwd", 133, kParamReal},
    {L"xwdc", 134, kParamReal},         {L"xl", 135, kParamReal},          {L"xw", 136, kParamReal},
    {L"saref", 137, kParamReal},        {L"sbref", 138, kParamReal},       {L"ll", 139, kParamReal},
    {L"lld", 140, kParamReal},          {L"lln", 141, kParamReal},         {L"wl", 142, kParamReal},
    {L"wl1", 143, kParamReal},          {L"wl1p", 144, kParamReal},        {L"wl2", 145, kParamReal},
    {L"wl2p", 146, kParamReal},         {L"wld", 147, kParamReal},         {L"wln", 148, kParamReal},
    {L"xqy", 149, kParamReal},          {L"xqy1", 150, kParamReal},        {L"xqy2", 151, kParamReal},
    {L"rs", 152, kParamReal},           {L"rd", 153, kParamReal},          {L"rsh", 154, kParamReal},
    {L"rshg", 155, kParamReal},         {L"vfbc", 156, kParamReal},        {L"vbi", 157, kParamReal},
    {L"nsubc", 158, kParamReal},        {L"parl2", 159, kParamReal},       {L"lp", 160, kParamReal},
    {L"nsubp", 161, kParamReal},        {L"nsubp0", 162, kParamReal},      {L"nsubwp", 163, kParamReal},
    {L"scp1", 164, kParamReal},         {L"scp2", 165, kParamReal},        {L"scp3", 166, kParamReal},
    {L"sc1", 167, kParamReal},          {L"sc2", 168, kParamReal},         {L"sc3", 169, kParamReal},
    {L"sc4", 170, kParamReal},          {L"pgd1", 171, kParamReal},        {L"pgd2", 172, kParamReal},
    {L"pgd3", 173, kParamReal},         {L"pgd4", 174, kParamReal},        {L"ndep", 175, kParamReal},
    {L"ndepl", 176, kParamReal},        {L"ndeplp", 177, kParamReal},      {L"ninv", 178, kParamReal},
    {L"ninvd", 179, kParamReal},        {L"ninvdw", 180, kParamReal},      {L"ninvdwp", 181, kParamReal},
    {L"ninvdt1", 182, kParamReal},      {L"ninvdt2", 183, kParamReal},     {L"muecb0", 184, kParamReal},
    {L"muecb1", 185, kParamReal},       {L"mueph0", 186, kParamReal},      {L"mueph1", 187, kParamReal},
    {L"muephw", 188, kParamReal},       {L"muepwp", 189, kParamReal},      {L"muephl", 190, kParamReal},
    {L"mueplp", 191, kParamReal},       {L"muephs", 192, kParamReal},      {L"muepsp", 193, kParamReal},
    {L"vtmp", 194, kParamReal},         {L"wvth0", 195, kParamReal},       {L"muesr0", 196, kParamReal},
    {L"muesr1", 197, kParamReal},       {L"muesrl", 198, kParamReal},      {L"muesrw", 199, kParamReal},
    {L"mueswp", 200, kParamReal},       {L"mueslp", 201, kParamReal},      {L"muetmp", 202, kParamReal},
    {L"bb", 203, kParamReal},           {L"sub1", 204, kParamReal},        {L"sub2", 205, kParamReal},
    {L"svgs", 206, kParamReal},         {L"svbs", 207, kParamReal},        {L"svbsl", 208, kParamReal},
    {L"svds", 209, kParamReal},         {L"slg", 210, kParamReal},         {L"sub1l", 211, kParamReal},
    {L"sub2l", 212, kParamReal},        {L"fn1", 213, kParamReal},         {L"fn2", 214, kParamReal},
    {L"fn3", 215, kParamReal},          {L"fvbs", 216, kParamReal},        {L"svgsl", 217, kParamReal},
    {L"svgslp", 218, kParamReal},       {L"svgswp", 219, kParamReal},      {L"svgsw", 220, kParamReal},
    {L"svbslp", 221, kParamReal},       {L"slgl", 222, kParamReal},        {L"slglp", 223, kParamReal},
    {L"sub1lp", 224, kParamReal},       {L"nsti", 225, kParamReal},        {L"wsti", 226, kParamReal},
    {L"wstil", 227, kParamReal},        {L"wstilp", 228, kParamReal},      {L"wstiw", 229, kParamReal},
    {L"wstiwp", 230, kParamReal},       {L"scsti1", 231, kParamReal},      {L"scsti2", 232, kParamReal},
    {L"vthsti", 233, kParamReal},       {L"vdsti", 234, kParamReal},       {L"muesti1", 235, kParamReal},
    {L"muesti2", 236, kParamReal},      {L"muesti3", 237, kParamReal},     {L"nsubpsti1", 238, kParamReal},
    {L"nsubpsti2", 239, kParamReal},    {L"nsubpsti3", 240, kParamReal},   {L"lpext", 241, kParamReal},
    {L"npext", 242, kParamReal},        {L"scp22", 243, kParamReal},       {L"scp21", 244, kParamReal},
    {L"bs1", 245, kParamReal},          {L"bs2", 246, kParamReal},         {L"cgso", 247, kParamReal},
    {L"cgdo", 248, kParamReal},         {L"cgbo", 249, kParamReal},        {L"tpoly", 250, kParamReal},
    {L"js0", 251, kParamReal},          {L"js0sw", 252, kParamReal},       {L"nj", 253, kParamReal},
    {L"njsw", 254, kParamReal},         {L"xti", 255, kParamReal},         {L"cj", 256, kParamReal},
    {L"cjsw", 257, kParamReal},         {L"cjswg", 258, kParamReal},       {L"mj", 259, kParamReal},
    {L"mjsw", 260, kParamReal},         {L"mjswg", 261, kParamReal},       {L"pb", 262, kParamReal},
    {L"pbsw", 264, kParamReal},         {L"pbswg", 265, kParamReal},       {L"xti2", 266, kParamReal},
    {L"cisb", 267, kParamReal},         {L"cvb", 268, kParamReal},         {L"ctemp", 269, kParamReal},
    {L"cisbk", 270, kParamReal},        {L"cvbk", 271, kParamReal},        {L"divx", 272, kParamReal},
    {L"clm1", 273, kParamReal},         {L"clm2", 274, kParamReal},        {L"clm3", 275, kParamReal},
    {L"clm5", 276, kParamReal},         {L"clm6", 277, kParamReal},        {L"vover", 278, kParamReal},
    {L"voverp", 279, kParamReal},       {L"vovers", 280, kParamReal},      {L"voversp", 281, kParamReal},
    {L"wfc", 282, kParamReal},          {L"nsubcw", 283, kParamReal},      {L"nsubcwp", 284, kParamReal},
    {L"qme1", 285, kParamReal},         {L"qme2", 286, kParamReal},        {L"qme3", 287, kParamReal},
    {L"gidl1", 288, kParamReal},        {L"gidl2", 289, kParamReal},       {L"gidl3", 290, kParamReal},
    {L"gidl4", 291, kParamReal},        {L"gidl5", 292, kParamReal},       {L"glpart1", 293, kParamReal},
    {L"gleak1", 294, kParamReal},       {L"gleak2", 295, kParamReal},      {L"gleak3", 296, kParamReal},
    {L"gleak4", 297, kParamReal},       {L"gleak5", 298, kParamReal},      {L"gleak6", 299, kParamReal},
    {L"gleak7", 300, kParamReal},       {L"glksd1", 301, kParamReal},      {L"glksd2", 302, kParamReal},
    {L"glksd3", 303, kParamReal},       {L"glkb1", 304, kParamReal},       {L"glkb2", 305, kParamReal},
    {L"glkb3", 306, kParamReal},        {L"egig", 307, kParamReal},        {L"igtemp2", 308, kParamReal},
    {L"igtemp3", 309, kParamReal},      {L"vzadd0", 310, kParamReal},      {L"pzadd0", 311, kParamReal},
    {L"nftrp", 312, kParamReal},        {L"nfalp", 313, kParamReal},       {L"cit", 314, kParamReal},
    {L"falph", 263, kParamReal},        {L"kappa", 315, kParamReal},       {L"pthrou", 316, kParamReal},
    {L"vdiffj", 317, kParamReal},       {L"dly1", 318, kParamReal},        {L"dly2", 319, kParamReal},
    {L"dly3", 320, kParamReal},         {L"dlyov", 321, kParamReal},       {L"tnom", 124, kParamReal},
    {L"tref", 124, kParamReal},         {L"ovslp", 322, kParamReal},       {L"ovmag", 323, kParamReal},
    {L"gbmin", 324, kParamReal},        {L"rbpb", 325, kParamReal},        {L"rbpd", 326, kParamReal},
    {L"rbps", 327, kParamReal},         {L"rbdb", 328, kParamReal},        {L"rbsb", 329, kParamReal},
    {L"ibpc1", 330, kParamReal},        {L"ibpc2", 331, kParamReal},       {L"mphdfm", 332, kParamReal},
    {L"rdvg11", 333, kParamReal},       {L"rdvg12", 334, kParamReal},      {L"rth0", 335, kParamReal},
    {L"cth0", 336, kParamReal},         {L"powrat", 337, kParamReal},      {L"rthtemp1", 338, kParamReal},
    {L"rthtemp2", 339, kParamReal},     {L"prattemp1", 340, kParamReal},   {L"prattemp2", 341, kParamReal},
    {L"tcjbd", 342, kParamReal},        {L"tcjbs", 343, kParamReal},       {L"tcjbdsw", 344, kParamReal},
    {L"tcjbssw", 345, kParamReal},      {L"tcjbdswg", 346, kParamReal},    {L"tcjbsswg", 347, kParamReal},
    {L"qdftvd", 348, kParamReal},       {L"rdvd", 349, kParamReal},        {L"rdvb", 350, kParamReal},
    {L"rd20", 351, kParamReal},         {L"rd21", 352, kParamReal},        {L"rd22", 353, kParamReal},
    {L"rd22d", 354, kParamReal},        {L"rd23", 355, kParamReal},        {L"rd24", 356, kParamReal},
    {L"rd25", 357, kParamReal},         {L"rd26", 358, kParamReal},        {L"rdvdl", 359, kParamReal},
    {L"rdvdlp", 360, kParamReal},       {L"rdvds", 361, kParamReal},       {L"rdvdsp", 362, kParamReal},
    {L"rd23l", 363, kParamReal},        {L"rd23lp", 364, kParamReal},      {L"rd23s", 365, kParamReal},
    {L"rd23sp", 366, kParamReal},       {L"rds", 367, kParamReal},         {L"rdsp", 368, kParamReal},
    {L"qovsm", 369, kParamReal},        {L"ldrift", 370, kParamReal},      {L"rdtemp1", 371, kParamReal},
    {L"rdtemp2", 372, kParamReal},      {L"rth0r", 373, kParamReal},       {L"rdvdtemp1", 374, kParamReal},
    {L"rdvdtemp2", 375, kParamReal},    {L"rth0w", 376, kParamReal},       {L"rth0wp", 377, kParamReal},
    {L"rth0nf", 378, kParamReal},       {L"cvdsover", 480, kParamReal},    {L"rdvsub", 379, kParamReal},
    {L"rdvdsub", 380, kParamReal},      {L"ddrift", 381, kParamReal},      {L"vbisub", 382, kParamReal},
    {L"nsubsub", 383, kParamReal},      {L"lmin", 1000, kParamReal},       {L"lmax", 1001, kParamReal},
    {L"wmin", 1002, kParamReal},        {L"wmax", 1003, kParamReal},       {L"lbinn", 1004, kParamReal},
    {L"wbinn", 1005, kParamReal},       {L"lvmax", 1100, kParamReal},      {L"lbgtmp1", 1103, kParamReal},
    {L"lbgtmp2", 1104, kParamReal},     {L"leg0", 1105, kParamReal},       {L"lvfbover", 1130, kParamReal},
    {L"lnover", 1131, kParamReal},      {L"lnovers", 1132, kParamReal},    {L"lwl2", 1145, kParamReal},
    {L"lvfbc", 1156, kParamReal},       {L"lnsubc", 1158, kParamReal},     {L"lnsubp", 1161, kParamReal},
    {L"lscp1", 1164, kParamReal},       {L"lscp2", 1165, kParamReal},      {L"lscp3", 1166, kParamReal},
    {L"lsc1", 1167, kParamReal},        {L"lsc2", 1168, kParamReal},       {L"lsc3", 1169, kParamReal},
    {L"lpgd1", 1171, kParamReal},       {L"lpgd3", 1173, kParamReal},      {L"lndep", 1175, kParamReal},
    {L"lninv", 1178, kParamReal},       {L"lmuecb0", 1184, kParamReal},    {L"lmuecb1", 1185, kParamReal},
    {L"lmueph1", 1187, kParamReal},     {L"lvtmp", 1194, kParamReal},      {L"lwvth0", 1195, kParamReal},
    {L"lmuesr1", 1197, kParamReal},     {L"lmuetmp", 1202, kParamReal},    {L"lsub1", 1204, kParamReal},
    {L"lsub2", 1205, kParamReal},       {L"lsvds", 1209, kParamReal},      {L"lsvbs", 1207, kParamReal},
    {L"lsvgs", 1206, kParamReal},       {L"lfn1", 1213, kParamReal},       {L"lfn2", 1214, kParamReal},
    {L"lfn3", 1215, kParamReal},        {L"lfvbs", 1216, kParamReal},      {L"lnsti", 1225, kParamReal},
    {L"lwsti", 1226, kParamReal},       {L"lscsti1", 1231, kParamReal},    {L"lscsti2", 1232, kParamReal},
    {L"lvthsti", 1233, kParamReal},     {L"lmuesti1", 1235, kParamReal},   {L"lmuesti2", 1236, kParamReal},
    {L"lmuesti3", 1237, kParamReal},    {L"lnsubpsti1", 1238, kParamReal}, {L"lnsubpsti2", 1239, kParamReal},
    {L"lnsubpsti3", 1240, kParamReal},  {L"lcgso", 1247, kParamReal},      {L"lcgdo", 1248, kParamReal},
    {L"ljs0", 1251, kParamReal},        {L"ljs0sw", 1252, kParamReal},     {L"lnj", 1253, kParamReal},
    {L"lcisbk", 1270, kParamReal},      {L"lclm1", 1273, kParamReal},      {L"lclm2", 1274, kParamReal},
    {L"lclm3", 1275, kParamReal},       {L"lwfc", 1282, kParamReal},       {L"lgidl1", 1288, kParamReal},
    {L"lgidl2", 1289, kParamReal},      {L"lgleak1", 1294, kParamReal},    {L"lgleak2", 1295, kParamReal},
    {L"lgleak3", 1296, kParamReal},     {L"lgleak6", 1299, kParamReal},    {L"lglksd1", 1301, kParamReal},
    {L"lglksd2", 1302, kParamReal},     {L"lglkb1", 1304, kParamReal},     {L"lglkb2", 1305, kParamReal},
    {L"lnftrp", 1312, kParamReal},      {L"lnfalp", 1313, kParamReal},     {L"lpthrou", 1316, kParamReal},
    {L"lvdiffj", 1317, kParamReal},     {L"libpc1", 1330, kParamReal},     {L"libpc2", 1331, kParamReal},
    {L"lcgbo", 1249, kParamReal},       {L"lcvdsover", 1480, kParamReal},  {L"lfalph", 1263, kParamReal},
    {L"lnpext", 1242, kParamReal},      {L"lpowrat", 1337, kParamReal},    {L"lrd", 1153, kParamReal},
    {L"lrd22", 1353, kParamReal},       {L"lrd23", 1355, kParamReal},      {L"lrd24", 1356, kParamReal},
    {L"lrdict1", 1116, kParamReal},     {L"lrdov13", 1114, kParamReal},    {L"lrdslp1", 1115, kParamReal},
    {L"lrdvb", 1350, kParamReal},       {L"lrdvd", 1349, kParamReal},      {L"lrdvg11", 1333, kParamReal},
    {L"lrs", 1152, kParamReal},         {L"lrth0", 1335, kParamReal},      {L"lvover", 1278, kParamReal},
    {L"wvmax", 2100, kParamReal},       {L"wbgtmp1", 2103, kParamReal},    {L"wbgtmp2", 2104, kParamReal},
    {L"weg0", 2105, kParamReal},        {L"wvfbover", 2130, kParamReal},   {L"wnover", 2131, kParamReal},
    {L"wnovers", 2132, kParamReal},     {L"wwl2", 2145, kParamReal},       {L"wvfbc", 2156, kParamReal},
    {L"wnsubc", 2158, kParamReal},      {L"wnsubp", 2161, kParamReal},     {L"wscp1", 2164, kParamReal},
    {L"wscp2", 2165, kParamReal},       {L"wscp3", 2166, kParamReal},      {L"wsc1", 2167, kParamReal},
    {L"wsc2", 2168, kParamReal},        {L"wsc3", 2169, kParamReal},       {L"wpgd1", 2171, kParamReal},
    {L"wpgd3", 2173, kParamReal},       {L"wndep", 2175, kParamReal},      {L"wninv", 2178, kParamReal},
    {L"wmuecb0", 2184, kParamReal},     {L"wmuecb1", 2185, kParamReal},    {L"wmueph1", 2187, kParamReal},
    {L"wvtmp", 2194, kParamReal},       {L"wwvth0", 2195, kParamReal},     {L"wmuesr1", 2197, kParamReal},
    {L"wmuetmp", 2202, kParamReal},     {L"wsub1", 2204, kParamReal},      {L"wsub2", 2205, kParamReal},
    {L"wsvds", 2209, kParamReal},       {L"wsvbs", 2207, kParamReal},      {L"wsvgs", 2206, kParamReal},
    {L"wfn1", 2213, kParamReal},        {L"wfn2", 2214, kParamReal},       {L"wfn3", 2215, kParamReal},
    {L"wfvbs", 2216, kParamReal},       {L"wnsti", 2225, kParamReal},      {L"wwsti", 2226, kParamReal},
    {L"wscsti1", 2231, kParamReal},     {L"wscsti2", 2232, kParamReal},    {L"wvthsti", 2233, kParamReal},
    {L"wmuesti1", 2235, kParamReal},    {L"wmuesti2", 2236, kParamReal},   {L"wmuesti3", 2237, kParamReal},
    {L"wnsubpsti1", 2238, kParamReal},  {L"wnsubpsti2", 2239, kParamReal}, {L"wnsubpsti3", 2240, kParamReal},
    {L"wcgso", 2247, kParamReal},       {L"wcgdo", 2248, kParamReal},      {L"wjs0", 2251, kParamReal},
    {L"wjs0sw", 2252, kParamReal},      {L"wnj", 2253, kParamReal},        {L"wcisbk", 2270, kParamReal},
    {L"wclm1", 2273, kParamReal},       {L"wclm2", 2274, kParamReal},      {L"wclm3", 2275, kParamReal},
    {L"wwfc", 2282, kParamReal},        {L"wgidl1", 2288, kParamReal},     {L"wgidl2", 2289, kParamReal},
    {L"wgleak1", 2294, kParamReal},     {L"wgleak2", 2295, kParamReal},    {L"wgleak3", 2296, kParamReal},
    {L"wgleak6", 2299, kParamReal},     {L"wglksd1", 2301, kParamReal},    {L"wglksd2", 2302, kParamReal},
    {L"wglkb1", 2304, kParamReal},      {L"wglkb2", 2305, kParamReal},     {L"wnftrp", 2312, kParamReal},
    {L"wnfalp", 2313, kParamReal},      {L"wpthrou", 2316, kParamReal},    {L"wvdiffj", 2317, kParamReal},
    {L"wibpc1", 2330, kParamReal},      {L"wibpc2", 2331, kParamReal},     {L"wcgbo", 2249, kParamReal},
    {L"wcvdsover", 2480, kParamReal},   {L"wfalph", 2263, kParamReal},     {L"wnpext", 2242, kParamReal},
    {L"wpowrat", 2337, kParamReal},     {L"wrd", 2153, kParamReal},        {L"wrd22", 2353, kParamReal},
    {L"wrd23", 2355, kParamReal},       {L"wrd24", 2356, kParamReal},      {L"wrdict1", 2116, kParamReal},
    {L"wrdov13", 2114, kParamReal},     {L"wrdslp1", 2115, kParamReal},    {L"wrdvb", 2350, kParamReal},
    {L"wrdvd", 2349, kParamReal},       {L"wrdvg11", 2333, kParamReal},    {L"wrs", 2152, kParamReal},
    {L"wrth0", 2335, kParamReal},       {L"wvover", 2278, kParamReal},     {L"pvmax", 3100, kParamReal},
    {L"pbgtmp1", 3103, kParamReal},     {L"pbgtmp2", 3104, kParamReal},    {L"peg0", 3105, kParamReal},
    {L"pvfbover", 3130, kParamReal},    {L"pnover", 3131, kParamReal},     {L"pnovers", 3132, kParamReal},
    {L"pwl2", 3145, kParamReal},        {L"pvfbc", 3156, kParamReal},      {L"pnsubc", 3158, kParamReal},
    {L"pnsubp", 3161, kParamReal},      {L"pscp1", 3164, kParamReal},      {L"pscp2", 3165, kParamReal},
    {L"pscp3", 3166, kParamReal},       {L"psc1", 3167, kParamReal},       {L"psc2", 3168, kParamReal},
    {L"psc3", 3169, kParamReal},        {L"ppgd1", 3171, kParamReal},      {L"ppgd3", 3173, kParamReal},
    {L"pndep", 3175, kParamReal},       {L"pninv", 3178, kParamReal},      {L"pmuecb0", 3184, kParamReal},
    {L"pmuecb1", 3185, kParamReal},     {L"pmueph1", 3187, kParamReal},    {L"pvtmp", 3194, kParamReal},
    {L"pwvth0", 3195, kParamReal},      {L"pmuesr1", 3197, kParamReal},    {L"pmuetmp", 3202, kParamReal},
    {L"psub1", 3204, kParamReal},       {L"psub2", 3205, kParamReal},      {L"psvds", 3209, kParamReal},
    {L"psvbs", 3207, kParamReal},       {L"psvgs", 3206, kParamReal},      {L"pfn1", 3213, kParamReal},
    {L"pfn2", 3214, kParamReal},        {L"pfn3", 3215, kParamReal},       {L"pfvbs", 3216, kParamReal},
    {L"pnsti", 3225, kParamReal},       {L"pwsti", 3226, kParamReal},      {L"pscsti1", 3231, kParamReal},
    {L"pscsti2", 3232, kParamReal},     {L"pvthsti", 3233, kParamReal},    {L"pmuesti1", 3235, kParamReal},
    {L"pmuesti2", 3236, kParamReal},    {L"pmuesti3", 3237, kParamReal},   {L"pnsubpsti1", 3238, kParamReal},
    {L"pnsubpsti2", 3239, kParamReal},  {L"pnsubpsti3", 3240, kParamReal}, {L"pcgso", 3247, kParamReal},
    {L"pcgdo", 3248, kParamReal},       {L"pjs0", 3251, kParamReal},       {L"pjs0sw", 3252, kParamReal},
    {L"pnj", 3253, kParamReal},         {L"pcisbk", 3270, kParamReal},     {L"pclm1", 3273, kParamReal},
    {L"pclm2", 3274, kParamReal},       {L"pclm3", 3275, kParamReal},      {L"pwfc", 3282, kParamReal},
    {L"pgidl1", 3288, kParamReal},      {L"pgidl2", 3289, kParamReal},     {L"pgleak1", 3294, kParamReal},
    {L"pgleak2", 3295, kParamReal},     {L"pgleak3", 3296, kParamReal},    {L"pgleak6", 3299, kParamReal},
    {L"pglksd1", 3301, kParamReal},     {L"pglksd2", 3302, kParamReal},    {L"pglkb1", 3304, kParamReal},
    {L"pglkb2", 3305, kParamReal},      {L"pnftrp", 3312, kParamReal},     {L"pnfalp", 3313, kParamReal},
    {L"ppthrou", 3316, kParamReal},     {L"pvdiffj", 3317, kParamReal},    {L"pibpc1", 3330, kParamReal},
    {L"pibpc2", 3331, kParamReal},      {L"pcgbo", 3249, kParamReal},      {L"pcvdsover", 3480, kParamReal},
    {L"pfalph", 3263, kParamReal},      {L"pnpext", 3242, kParamReal},     {L"ppowrat", 3337, kParamReal},
    {L"prd", 3153, kParamReal},         {L"prd22", 3353, kParamReal},      {L"prd23", 3355, kParamReal},
    {L"prd24", 3356, kParamReal},       {L"prdict1", 3116, kParamReal},    {L"prdov13", 3114, kParamReal},
    {L"prdslp1", 3115, kParamReal},     {L"prdvb", 3350, kParamReal},      {L"prdvd", 3349, kParamReal},
    {L"prdvg11", 3333, kParamReal},     {L"prs", 3152, kParamReal},        {L"prth0", 3335, kParamReal},
    {L"pvover", 3278, kParamReal},
};

namespace {

// The instance's real parameters; icvbs, icvds and icvgs have ids of their own
// but no table row (a card reaches them through ic).
template <class T, class I = HSMHVinstance<T>> struct HsmhvInstanceReal {
    // The key HSMHVparam compares. An id must occur only once across the real and integer tables,
    // since the first match ends the search.
    std::uint32_t id;
    // A pointer to the member, so one loop can store into whichever field the row names. It is a
    // double for both number types, which is why the setter converts the value before storing.
    double I::*field;
    // The mark that records that the card set this field. Set-up and evaluation code can test it
    // with Has, as HSMHVnoise does for dtemp before adding it to the circuit temperature.
    std::uint32_t bit;
};
// The rows pair an id with its field and mark, and nothing checks the three against each other: a
// row that names the wrong mark still compiles and makes another parameter look given. The order
// is free, because the setter scans the whole table.
template <class T, class I = HSMHVinstance<T>>
constexpr HsmhvInstanceReal<T> kHsmhvInstanceReals[] = {
    {51, &I::l, kHiL},
    {52, &I::w, kHiW},
    {53, &I::ad, kHiAd},
    {54, &I::as, kHiAs},
    {55, &I::pd, kHiPd},
    {56, &I::ps, kHiPs},
    {57, &I::nrd, kHiNrd},
    {58, &I::nrs, kHiNrs},
    {60, &I::dtemp, kHiDtemp},
    {62, &I::icvbs, kHiIcvbs},
    {63, &I::icvds, kHiIcvds},
    {64, &I::icvgs, kHiIcvgs},
    {67, &I::rbpb, kHiRbpb},
    {68, &I::rbpd, kHiRbpd},
    {69, &I::rbps, kHiRbps},
    {70, &I::rbdb, kHiRbdb},
    {71, &I::rbsb, kHiRbsb},
    {74, &I::ngcon, kHiNgcon},
    {75, &I::xgw, kHiXgw},
    {76, &I::xgl, kHiXgl},
    {77, &I::nf, kHiNf},
    {78, &I::sa, kHiSa},
    {79, &I::sb, kHiSb},
    {80, &I::sd, kHiSd},
    {82, &I::nsubcdfm, kHiNsubcdfm},
    {83, &I::m, kHiM},
    {86, &I::subld1, kHiSubld1},
    {87, &I::subld2, kHiSubld2},
    {41, &I::lover, kHiLover},
    {42, &I::lovers, kHiLovers},
    {43, &I::loverld, kHiLoverld},
    {88, &I::ldrift1, kHiLdrift1},
    {89, &I::ldrift2, kHiLdrift2},
    {90, &I::ldrift1s, kHiLdrift1s},
    {91, &I::ldrift2s, kHiLdrift2s},
};

// The counterpart of the real row for switches held as 32-bit integers. It is a separate type
// because a pointer to an integer member cannot share a table with pointers to double members.
template <class T, class I = HSMHVinstance<T>> struct HsmhvInstanceInteger {
    std::uint32_t id;
    // The field's width fixes the conversion in HSMHVparam, which narrows the parsed integer to 32
    // bits.
    std::int32_t I::*field;
    std::uint32_t bit;
};
// Holds the switches whose absence from the card matters, so each row has a mark. off is also an
// integer but has no mark, and HSMHVparam handles it in a branch of its own.
template <class T, class I = HSMHVinstance<T>>
constexpr HsmhvInstanceInteger<T> kHsmhvInstanceIntegers[] = {
    {49, &I::coselfheat, kHiCoselfheat},
    {50, &I::cosubnode, kHiCosubnode},
    {66, &I::corbnet, kHiCorbnet},
    {72, &I::corg, kHiCorg},
};

// Must stay equal to the id in the off row of HSMHVinstanceParams.
constexpr std::uint32_t kOffId = 61;
// Must stay equal to the id in the ic row of HSMHVinstanceParams. It stands for a list that is
// spread over icvds, icvgs and icvbs, whose single ids are 63, 64 and 62.
constexpr std::uint32_t kIcId = 65;

// Pairs the ids of the model's integer switches with fields and given bits. nmos, pmos and version
// are not here: the first two share one field and the third is text, so HSMHVmParam deals with
// them before it searches. An integer row of HSMHVmodelParams that has no entry here would fall
// through to the real table and then to the size forms, and end as an unknown id.
template <class T, class M = HSMHVmodel<T>>
constexpr RealParamField<M, std::int32_t> kHsmhvModelIntegers[] = {
    {3, &M::level, kHgLevel},          {4, &M::info, kHgInfo},
    {5, &M::noise, kHgNoise},          {7, &M::show, kHgShow},
    {11, &M::corsrd, kHgCorsrd},       {32, &M::corg, kHgCorg},
    {12, &M::coiprv, kHgCoiprv},       {13, &M::copprv, kHgCopprv},
    {17, &M::coadov, kHgCoadov},       {21, &M::coisub, kHgCoisub},
    {22, &M::coiigs, kHgCoiigs},       {23, &M::cogidl, kHgCogidl},
    {24, &M::coovlp, kHgCoovlp},       {8, &M::coovlps, kHgCoovlps},
    {25, &M::coflick, kHgCoflick},     {26, &M::coisti, kHgCoisti},
    {29, &M::conqs, kHgConqs},         {33, &M::corbnet, kHgCorbnet},
    {30, &M::cothrml, kHgCothrml},     {31, &M::coign, kHgCoign},
    {36, &M::codfm, kHgCodfm},         {35, &M::coselfheat, kHgCoselfheat},
    {48, &M::cosubnode, kHgCosubnode}, {37, &M::cosym, kHgCosym},
    {38, &M::cotemp, kHgCotemp},       {39, &M::coldrift, kHgColdrift},
};

// Pairs the ids of the model's real parameters, the six bin limits included, with fields and given
// bits. The length, width and product forms are not listed: they live in arrays and are found by
// arithmetic on the id in FindBinnedCoefficient. The two rows with id 124 are identical, so it
// makes no difference which of them a lookup returns.
template <class T, class M = HSMHVmodel<T>>
constexpr RealParamField<M, double> kHsmhvModelReals[] = {
    {92, &M::vbsmin, kHgVbsmin},
    {500, &M::vmax, kHgVmax},
    {101, &M::vmaxt1, kHgVmaxt1},
    {102, &M::vmaxt2, kHgVmaxt2},
    {103, &M::bgtmp1, kHgBgtmp1},
    {104, &M::bgtmp2, kHgBgtmp2},
    {105, &M::eg0, kHgEg0},
    {106, &M::tox, kHgTox},
    {107, &M::xld, kHgXld},
    {108, &M::xldld, kHgXldld},
    {109, &M::xwdld, kHgXwdld},
    {110, &M::lover, kHgLover},
    {111, &M::lovers, kHgLovers},
    {112, &M::rdov11, kHgRdov11},
    {113, &M::rdov12, kHgRdov12},
    {114, &M::rdov13, kHgRdov13},
    {115, &M::rdslp1, kHgRdslp1},
    {116, &M::rdict1, kHgRdict1},
    {117, &M::rdslp2, kHgRdslp2},
    {118, &M::rdict2, kHgRdict2},
    {119, &M::loverld, kHgLoverld},
    {120, &M::ldrift1, kHgLdrift1},
    {121, &M::ldrift2, kHgLdrift2},
    {122, &M::ldrift1s, kHgLdrift1s},
    {123, &M::ldrift2s, kHgLdrift2s},
    {125, &M::subld1, kHgSubld1},
    {126, &M::subld2, kHgSubld2},
    {127, &M::ddltmax, kHgDdltmax},
    {128, &M::ddltslp, kHgDdltslp},
    {129, &M::ddltict, kHgDdltict},
    {130, &M::vfbover, kHgVfbover},
    {131, &M::nover, kHgNover},
    {132, &M::novers, kHgNovers},
    {133, &M::xwd, kHgXwd},
    {134, &M::xwdc, kHgXwdc},
    {135, &M::xl, kHgXl},
    {136, &M::xw, kHgXw},
    {137, &M::saref, kHgSaref},
    {138, &M::sbref, kHgSbref},
    {139, &M::ll, kHgLl},
    {140, &M::lld, kHgLld},
    {141, &M::lln, kHgLln},
    {142, &M::wl, kHgWl},
    {143, &M::wl1, kHgWl1},
    {144, &M::wl1p, kHgWl1p},
    {145, &M::wl2, kHgWl2},
    {146, &M::wl2p, kHgWl2p},
    {147, &M::wld, kHgWld},
    {148, &M::wln, kHgWln},
    {149, &M::xqy, kHgXqy},
    {150, &M::xqy1, kHgXqy1},
    {151, &M::xqy2, kHgXqy2},
    {152, &M::rs, kHgRs},
    {153, &M::rd, kHgRd},
    {154, &M::rsh, kHgRsh},
    {155, &M::rshg, kHgRshg},
    {156, &M::vfbc, kHgVfbc},
    {157, &M::vbi, kHgVbi},
    {158, &M::nsubc, kHgNsubc},
    {159, &M::parl2, kHgParl2},
    {160, &M::lp, kHgLp},
    {161, &M::nsubp, kHgNsubp},
    {162, &M::nsubp0, kHgNsubp0},
    {163, &M::nsubwp, kHgNsubwp},
    {164, &M::scp1, kHgScp1},
    {165, &M::scp2, kHgScp2},
    {166, &M::scp3, kHgScp3},
    {167, &M::sc1, kHgSc1},
    {168, &M::sc2, kHgSc2},
    {169, &M::sc3, kHgSc3},
    {170, &M::sc4, kHgSc4},
    {171, &M::pgd1, kHgPgd1},
    {172, &M::pgd2, kHgPgd2},
    {173, &M::pgd3, kHgPgd3},
    {174, &M::pgd4, kHgPgd4},
    {175, &M::ndep, kHgNdep},
    {176, &M::ndepl, kHgNdepl},
    {177, &M::ndeplp, kHgNdeplp},
    {178, &M::ninv, kHgNinv},
    {179, &M::ninvd, kHgNinvd},
    {180, &M::ninvdw, kHgNinvdw},
    {181, &M::ninvdwp, kHgNinvdwp},
    {182, &M::ninvdt1, kHgNinvdt1},
    {183, &M::ninvdt2, kHgNinvdt2},
    {184, &M::muecb0, kHgMuecb0},
    {185, &M::muecb1, kHgMuecb1},
    {186, &M::mueph0, kHgMueph0},
    {187, &M::mueph1, kHgMueph1},
    {188, &M::muephw, kHgMuephw},
    {189, &M::muepwp, kHgMuepwp},
    {190, &M::muephl, kHgMuephl},
    {191, &M::mueplp, kHgMueplp},
    {192, &M::muephs, kHgMuephs},
    {193, &M::muepsp, kHgMuepsp},
    {194, &M::vtmp, kHgVtmp},
    {195, &M::wvth0, kHgWvth0},
    {196, &M::muesr0, kHgMuesr0},
    {197, &M::muesr1, kHgMuesr1},
    {198, &M::muesrl, kHgMuesrl},
    {199, &M::muesrw, kHgMuesrw},
    {200, &M::mueswp, kHgMueswp},
    {201, &M::mueslp, kHgMueslp},
    {202, &M::muetmp, kHgMuetmp},
    {203, &M::bb, kHgBb},
    {204, &M::sub1, kHgSub1},
    {205, &M::sub2, kHgSub2},
    {206, &M::svgs, kHgSvgs},
    {207, &M::svbs, kHgSvbs},
    {208, &M::svbsl, kHgSvbsl},
    {209, &M::svds, kHgSvds},
    {210, &M::slg, kHgSlg},
    {211, &M::sub1l, kHgSub1l},
    {212, &M::sub2l, kHgSub2l},
    {213, &M::fn1, kHgFn1},
    {214, &M::fn2, kHgFn2},
    {215, &M::fn3, kHgFn3},
    {216, &M::fvbs, kHgFvbs},
    {217, &M::svgsl, kHgSvgsl},
    {218, &M::svgslp, kHgSvgslp},
    {219, &M::svgswp, kHgSvgswp},
    {220, &M::svgsw, kHgSvgsw},
    {221, &M::svbslp, kHgSvbslp},
    {222, &M::slgl, kHgSlgl},
    {223, &M::slglp, kHgSlglp},
    {224, &M::sub1lp, kHgSub1lp},
    {225, &M::nsti, kHgNsti},
    {226, &M::wsti, kHgWsti},
    {227, &M::wstil, kHgWstil},
    {228, &M::wstilp, kHgWstilp},
    {229, &M::wstiw, kHgWstiw},
    {230, &M::wstiwp, kHgWstiwp},
    {231, &M::scsti1, kHgScsti1},
    {232, &M::scsti2, kHgScsti2},
    {233, &M::vthsti, kHgVthsti},
    {234, &M::vdsti, kHgVdsti},
    {235, &M::muesti1, kHgMuesti1},
    {236, &M::muesti2, kHgMuesti2},
    {237, &M::muesti3, kHgMuesti3},
    {238, &M::nsubpsti1, kHgNsubpsti1},
    {239, &M::nsubpsti2, kHgNsubpsti2},
    {240, &M::nsubpsti3, kHgNsubpsti3},
    {241, &M::lpext, kHgLpext},
    {242, &M::npext, kHgNpext},
    {243, &M::scp22, kHgScp22},
    {244, &M::scp21, kHgScp21},
    {245, &M::bs1, kHgBs1},
    {246, &M::bs2, kHgBs2},
    {247, &M::cgso, kHgCgso},
    {248, &M::cgdo, kHgCgdo},
    {249, &M::cgbo, kHgCgbo},
    {250, &M::tpoly, kHgTpoly},
    {251, &M::js0, kHgJs0},
    {252, &M::js0sw, kHgJs0sw},
    {253, &M::nj, kHgNj},
    {254, &M::njsw, kHgNjsw},
    {255, &M::xti, kHgXti},
    {256, &M::cj, kHgCj},
    {257, &M::cjsw, kHgCjsw},
    {258, &M::cjswg, kHgCjswg},
    {259, &M::mj, kHgMj},
    {260, &M::mjsw, kHgMjsw},
    {261, &M::mjswg, kHgMjswg},
    {262, &M::pb, kHgPb},
    {264, &M::pbsw, kHgPbsw},
    {265, &M::pbswg, kHgPbswg},
    {266, &M::xti2, kHgXti2},
    {267, &M::cisb, kHgCisb},
    {268, &M::cvb, kHgCvb},
    {269, &M::ctemp, kHgCtemp},
    {270, &M::cisbk, kHgCisbk},
    {271, &M::cvbk, kHgCvbk},
    {272, &M::divx, kHgDivx},
    {273, &M::clm1, kHgClm1},
    {274, &M::clm2, kHgClm2},
    {275, &M::clm3, kHgClm3},
    {276, &M::clm5, kHgClm5},
    {277, &M::clm6, kHgClm6},
    {278, &M::vover, kHgVover},
    {279, &M::voverp, kHgVoverp},
    {280, &M::vovers, kHgVovers},
    {281, &M::voversp, kHgVoversp},
    {282, &M::wfc, kHgWfc},
    {283, &M::nsubcw, kHgNsubcw},
    {284, &M::nsubcwp, kHgNsubcwp},
    {285, &M::qme1, kHgQme1},
    {286, &M::qme2, kHgQme2},
    {287, &M::qme3, kHgQme3},
    {288, &M::gidl1, kHgGidl1},
    {289, &M::gidl2, kHgGidl2},
    {290, &M::gidl3, kHgGidl3},
    {291, &M::gidl4, kHgGidl4},
    {292, &M::gidl5, kHgGidl5},
    {293, &M::glpart1, kHgGlpart1},
    {294, &M::gleak1, kHgGleak1},
    {295, &M::gleak2, kHgGleak2},
    {296, &M::gleak3, kHgGleak3},
    {297, &M::gleak4, kHgGleak4},
    {298, &M::gleak5, kHgGleak5},
    {299, &M::gleak6, kHgGleak6},
    {300, &M::gleak7, kHgGleak7},
    {301, &M::glksd1, kHgGlksd1},
    {302, &M::glksd2, kHgGlksd2},
    {303, &M::glksd3, kHgGlksd3},
    {304, &M::glkb1, kHgGlkb1},
    {305, &M::glkb2, kHgGlkb2},
    {306, &M::glkb3, kHgGlkb3},
    {307, &M::egig, kHgEgig},
    {308, &M::igtemp2, kHgIgtemp2},
    {309, &M::igtemp3, kHgIgtemp3},
    {310, &M::vzadd0, kHgVzadd0},
    {311, &M::pzadd0, kHgPzadd0},
    {312, &M::nftrp, kHgNftrp},
    {313, &M::nfalp, kHgNfalp},
    {314, &M::cit, kHgCit},
    {263, &M::falph, kHgFalph},
    {315, &M::kappa, kHgKappa},
    {316, &M::pthrou, kHgPthrou},
    {317, &M::vdiffj, kHgVdiffj},
    {318, &M::dly1, kHgDly1},
    {319, &M::dly2, kHgDly2},
    {320, &M::dly3, kHgDly3},
    {321, &M::dlyov, kHgDlyov},
    {124, &M::tnom, kHgTnom},
    {124, &M::tnom, kHgTnom},
    {322, &M::ovslp, kHgOvslp},
    {323, &M::ovmag, kHgOvmag},
    {324, &M::gbmin, kHgGbmin},
    {325, &M::rbpb, kHgRbpb},
    {326, &M::rbpd, kHgRbpd},
    {327, &M::rbps, kHgRbps},
    {328, &M::rbdb, kHgRbdb},
    {329, &M::rbsb, kHgRbsb},
    {330, &M::ibpc1, kHgIbpc1},
    {331, &M::ibpc2, kHgIbpc2},
    {332, &M::mphdfm, kHgMphdfm},
    {333, &M::rdvg11, kHgRdvg11},
    {334, &M::rdvg12, kHgRdvg12},
    {335, &M::rth0, kHgRth0},
    {336, &M::cth0, kHgCth0},
    {337, &M::powrat, kHgPowrat},
    {338, &M::rthtemp1, kHgRthtemp1},
    {339, &M::rthtemp2, kHgRthtemp2},
    {340, &M::prattemp1, kHgPrattemp1},
    {341, &M::prattemp2, kHgPrattemp2},
    {342, &M::tcjbd, kHgTcjbd},
    {343, &M::tcjbs, kHgTcjbs},
    {344, &M::tcjbdsw, kHgTcjbdsw},
    {345, &M::tcjbssw, kHgTcjbssw},
    {346, &M::tcjbdswg, kHgTcjbdswg},
    {347, &M::tcjbsswg, kHgTcjbsswg},
    {348, &M::qdftvd, kHgQdftvd},
    {349, &M::rdvd, kHgRdvd},
    {350, &M::rdvb, kHgRdvb},
    {351, &M::rd20, kHgRd20},
    {352, &M::rd21, kHgRd21},
    {353, &M::rd22, kHgRd22},
    {354, &M::rd22d, kHgRd22d},
    {355, &M::rd23, kHgRd23},
    {356, &M::rd24, kHgRd24},
    {357, &M::rd25, kHgRd25},
    {358, &M::rd26, kHgRd26},
    {359, &M::rdvdl, kHgRdvdl},
    {360, &M::rdvdlp, kHgRdvdlp},
    {361, &M::rdvds, kHgRdvds},
    {362, &M::rdvdsp, kHgRdvdsp},
    {363, &M::rd23l, kHgRd23l},
    {364, &M::rd23lp, kHgRd23lp},
    {365, &M::rd23s, kHgRd23s},
    {366, &M::rd23sp, kHgRd23sp},
    {367, &M::rds, kHgRds},
    {368, &M::rdsp, kHgRdsp},
    {369, &M::qovsm, kHgQovsm},
    {370, &M::ldrift, kHgLdrift},
    {371, &M::rdtemp1, kHgRdtemp1},
    {372, &M::rdtemp2, kHgRdtemp2},
    {373, &M::rth0r, kHgRth0r},
    {374, &M::rdvdtemp1, kHgRdvdtemp1},
    {375, &M::rdvdtemp2, kHgRdvdtemp2},
    {376, &M::rth0w, kHgRth0w},
    {377, &M::rth0wp, kHgRth0wp},
    {378, &M::rth0nf, kHgRth0nf},
    {480, &M::cvdsover, kHgCvdsover},
    {379, &M::rdvsub, kHgRdvsub},
    {380, &M::rdvdsub, kHgRdvdsub},
    {381, &M::ddrift, kHgDdrift},
    {382, &M::vbisub, kHgVbisub},
    {383, &M::nsubsub, kHgNsubsub},
    {1000, &M::lmin, kHgLmin},
    {1001, &M::lmax, kHgLmax},
    {1002, &M::wmin, kHgWmin},
    {1003, &M::wmax, kHgWmax},
    {1004, &M::lbinn, kHgLbinn},
    {1005, &M::wbinn, kHgWbinn},
};

// The id of each binned set entry's base parameter (vmax's forms excepted).
constexpr std::array<std::uint16_t, kHsmhvBinnedCount> kHsmhvBinnedIds = {
    500, 103, 104, 105, 130, 131, 132, 145, 156, 158, 161, 164, 165, 166, 167, 168, 169, 171, 173,
    175, 178, 184, 185, 187, 194, 195, 197, 202, 204, 205, 209, 207, 206, 213, 214, 215, 216, 225,
    226, 231, 232, 233, 235, 236, 237, 238, 239, 240, 247, 248, 251, 252, 253, 270, 273, 274, 275,
    282, 288, 289, 294, 295, 296, 299, 301, 302, 304, 305, 312, 313, 316, 317, 330, 331, 249, 480,
    263, 242, 337, 153, 353, 355, 356, 116, 114, 115, 350, 349, 333, 152, 335, 278,
};

// The ids that HSMHVmParam handles by hand; they must match the nmos, pmos and version rows of
// HSMHVmodelParams.
constexpr std::uint32_t kNmosId = 1, kPmosId = 2, kVersionId = 6;
// The only base parameter whose forms do not carry its own id plus a multiple of 1000: they are
// built on 100, so FindBinnedCoefficient has to treat both numbers specially.
constexpr std::uint32_t kVmaxId = 500;

// The entry of the binned set and the family (0 length, 1 width, 2 product)
// of a coefficient's id; false for an id that names no coefficient.
bool FindBinnedCoefficient(std::uint32_t id, std::uint32_t& entry, std::uint32_t& family) {
    // 1100, the length form of vmax, is the lowest coefficient id, and the highest in the table is
    // 3480. The lower bound also keeps the bin limits at 1000 to 1005 out and makes sure the
    // subtraction below cannot wrap around.
    if (id < 1100 || id > 3510) return false;
    // Integer division leaves the thousands digit, 1 to 3 after the range test, so family is 0, 1
    // or 2 and can index the caller's three blocks directly. 2130 gives 1, the width family. It is
    // written before the id is known to be valid, so a caller must not use it when the result is
    // false.
    family = id / 1000 - 1;
    // What remains is the base parameter's id: 2130 leaves 130, vfbover.
    const std::uint32_t base = id % 1000;
    // 100 is the base of vmax's forms and no parameter's own id, so the scan below could not find
    // it; the entry is named directly.
    if (base == 100) {
        entry = kHbVmax;
        return true;
    }
    // The scan would otherwise match 500 in kHsmhvBinnedIds and accept 1500, 2500 and 3500 as
    // second ids for vmax's forms.
    if (base == kVmaxId) return false; // vmax's forms are 1100, 2100 and 3100
    // The list is not sorted (209, 207 and 206 follow one another), so a linear scan is needed and
    // a binary search would miss entries.
    for (std::uint32_t k = 0; k < kHsmhvBinnedCount; ++k)
        if (kHsmhvBinnedIds[k] == base) {
            // The position in kHsmhvBinnedIds is the coefficient's index in lbin, wbin and pbin.
            // vmax's index comes from kHbVmax instead, so the list has to keep the order of the
            // kHb constants. For 2130 the base 130 is found at position 4.
            entry = k;
            return true;
        }
    // Reached for a base parameter without size forms: 1106 would be the length form of tox, id
    // 106, which is not in the list. entry is left as the caller had it.
    return false;
}

} // namespace

// Finds the id among the real parameters, then the integers, then off and ic, and returns 0 once
// the value is stored. It returns 5 for an id it does not know or an ic list of the wrong length,
// and in both cases the instance is unchanged. A repeated call for one id overwrites the earlier
// value.
template <class T>
std::uint32_t HSMHVparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance) {
    // The cast is unchecked: the caller has to pass an instance of this device that was created
    // for the same number type T.
    auto& here = static_cast<HSMHVinstance<T>&>(*instance);
    for (const auto& row : kHsmhvInstanceReals<T>)
        if (row.id == id) {
            // The value is rounded to double here when T's real type is wider, so the stored
            // parameter has double precision for both number types.
            here.*row.field = static_cast<double>(AsReal(*value));
            // Marked whatever the value is, so an entered 0 stays distinguishable from a parameter
            // the card left out.
            here.Mark(row.bit);
            return 0;
        }
    for (const auto& row : kHsmhvInstanceIntegers<T>)
        if (row.id == id) {
            // The id decides how the value is read. The table row for this id must therefore be
            // declared an integer, as the four switches in HSMHVinstanceParams are.
            here.*row.field = static_cast<std::int32_t>(AsInteger(*value));
            here.Mark(row.bit);
            return 0;
        }
    // off gets no mark, so later code can see only its value: an explicit 0 looks the same as
    // leaving it out.
    if (id == kOffId) {
        here.off = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    }
    // Everything but ic has been dealt with, so another id is unknown. The test has to come before
    // the value is read as a list, because a value of another kind is not one.
    if (id != kIcId) return 5;
    // ic: vds, then vgs, then vbs.
    const auto& list = AsRealList(*value);
    // Tested before anything is written, so a list that is empty or too long leaves the initial
    // conditions as they were. The upper limit also keeps the index below inside the two arrays of
    // three.
    if (list.empty() || list.size() > 3) return 5;
    // The order is that of the values on the card and differs from the order of the single ids,
    // where vbs is 62, vds 63 and vgs 64.
    constexpr double HSMHVinstance<T>::*fields[] = {&HSMHVinstance<T>::icvds, &HSMHVinstance<T>::icvgs,
                                                    &HSMHVinstance<T>::icvbs};
    // Parallel to fields: entry k marks the field that entry k stores, so the two arrays have to
    // be reordered together.
    constexpr std::uint32_t bits[] = {kHiIcvds, kHiIcvgs, kHiIcvbs};
    // Runs from the last value to the first; testing before the decrement lets the unsigned index
    // end at 0 without wrapping around. A list of two stores icvgs and then icvds, and leaves
    // icvbs with its earlier value and mark.
    for (std::size_t k = list.size(); k-- > 0;) {
        here.*fields[k] = static_cast<double>(list[k]);
        // Marks only the values the list contains, so a short list leaves the remaining initial
        // conditions recognisable as not given.
        here.Mark(bits[k]);
    }
    return 0;
}

// Tries the special ids first, then the integer table, the real table and finally the size forms,
// which need no table of fields. It returns 0 when the id was handled and 5 when no step knows it,
// in which case the model is unchanged.
template <class T>
std::uint32_t HSMHVmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    // Unchecked like the instance's cast: the model must be this device's and made for the same T.
    auto& model = static_cast<HSMHVmodel<T>&>(*generic);
    if (id == kNmosId || id == kPmosId) {
        // A flag of 0 is accepted but does nothing. nmos = 0 does not turn the device into a pmos,
        // and the type does not count as given.
        if (AsInteger(*value) == 0) return 0;
        // Both flags write one field as a sign, 1 or -1. If a card sets both to non-zero values,
        // the one handled last decides.
        model.type = id == kNmosId ? 1 : -1;
        // One bit serves both names: it tells that a type was chosen, and the sign in the field
        // tells which.
        model.SetGiven(kHgType);
        return 0;
    }
    if (id == kVersionId) {
        // The text is stored as it comes and not compared with a list of known versions here.
        model.version = AsText(*value);
        model.SetGiven(kHgVersion);
        return 0;
    }
    // A null result means the id is not an integer switch, and control falls through to the real
    // parameters. The search order does not matter between these two tables, because they have no
    // id in common.
    if (const auto* row = FindParamField(kHsmhvModelIntegers<T>, id)) {
        model.*(row->field) = static_cast<std::int32_t>(AsInteger(*value));
        // The row keeps its bit in another integer type than SetGiven takes, hence the cast.
        model.SetGiven(static_cast<unsigned>(row->givenBit));
        return 0;
    }
    if (const auto* row = FindParamField(kHsmhvModelReals<T>, id)) {
        // The helper gets the whole row, which holds the field as well as the given bit, so this
        // branch has no SetGiven call of its own.
        StoreParamField(model, *row, static_cast<double>(AsReal(*value)));
        return 0;
    }
    // Filled by FindBinnedCoefficient and meaningful only when it returns true.
    std::uint32_t entry = 0, family = 0;
    // The last chance for an id: what is not a size form either is unknown. The return comes
    // before the value is read and before a block is chosen, so an invalid family or entry is not
    // used as an index.
    if (!FindBinnedCoefficient(id, entry, family)) return 5;
    const double v = static_cast<double>(AsReal(*value));
    // The order of the blocks is the family number: length, width, product. It must change
    // together with the numbering in FindBinnedCoefficient.
    std::array<double, kHsmhvBinnedCount>* blocks[] = {&model.lbin, &model.wbin, &model.pbin};
    (*blocks[family])[entry] = v;
    // The given bits of the forms follow one another from kHgLbin: the whole length block, then
    // width, then product, in the same order of entries. wvfbover, id 2130, has family 1 and entry
    // 4, so its bit is kHgLbin + kHsmhvBinnedCount + 4. The bit constants have to leave room for
    // three blocks of that size.
    model.SetGiven(kHgLbin + family * kHsmhvBinnedCount + entry);
    return 0;
}

// Emits both setters for one number type. Their bodies and the tables they search are local to
// this source file, so a number type without a line below has no setters to link against.
#define TARVEX_HSMHV_PARAMS(T)                                                                               \
    template std::uint32_t HSMHVparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,              \
                                         GENinstance*);                                                      \
    template std::uint32_t HSMHVmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_HSMHV_PARAMS(solver_traits::Binary64T)
TARVEX_HSMHV_PARAMS(solver_traits::Binary80T)
#undef TARVEX_HSMHV_PARAMS

} // namespace tarvex
