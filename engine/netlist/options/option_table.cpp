// The option keyword table and its name look-up. The look-up goes through a
// map built once from the rows (first row of a name wins, as a walk in table
// order would).
#include "engine/netlist/options/option_table.h"

#include <string_view>
#include <unordered_map>

namespace tarvex {

const ParameterRow OptionKeywordTable[kOptionRowCount] = {
    {L"noopiter", 39, kOptionTypeFlag},
    {L"gmin", 1, kOptionTypeReal},
    {L"gmax", 24, kOptionTypeReal},
    {L"reltol", 2, kOptionTypeReal},
    {L"abstol", 3, kOptionTypeReal},
    {L"vntol", 4, kOptionTypeReal},
    {L"trtol", 5, kOptionTypeReal},
    {L"maxstep", 59, kOptionTypeReal},
    {L"chgtol", 6, kOptionTypeReal},
    {L"pivtol", 7, kOptionTypeReal},
    {L"pivrel", 8, kOptionTypeReal},
    {L"tnom", 9, kOptionTypeReal},
    {L"temp", 33, kOptionTypeReal},
    {L"itl1", 10, kOptionTypeInteger},
    {L"itl2", 11, kOptionTypeInteger},
    {L"itl4", 12, kOptionTypeInteger},
    {L"itl6", 36, kOptionTypeInteger},
    {L"srcsteps", 36, kOptionTypeInteger},
    {L"gminsteps", 37, kOptionTypeInteger},
    {L"oldlimit", 34, kOptionTypeFlag},
    {L"method", 40, kOptionTypeString},
    {L"maxord", 18, kOptionTypeInteger},
    {L"defl", 13, kOptionTypeReal},
    {L"defw", 14, kOptionTypeReal},
    {L"minbreak", 38, kOptionTypeReal},
    {L"defad", 15, kOptionTypeReal},
    {L"defas", 16, kOptionTypeReal},
    {L"bypass", 17, kOptionTypeInteger},
    {L"totiter", 19, kOptionTypeInteger},
    {L"traniter", 20, kOptionTypeInteger},
    {L"tranpoints", 21, kOptionTypeInteger},
    {L"accept", 22, kOptionTypeInteger},
    {L"rejected", 23, kOptionTypeInteger},
    {L"matrix size", 44, kOptionTypeInteger},
    {L"fillins", 45, kOptionTypeInteger},
    {L"trytocompact", 41, kOptionTypeInteger},
    {L"keepopinfo", 43, kOptionTypeFlag},
    {L"stepslewrate", 48, kOptionTypeReal},
    {L"flagloads", 49, kOptionTypeFlag},
    {L"minclocks", 46, kOptionTypeInteger},
    {L"sstol", 47, kOptionTypeReal},
    {L"effstart", 62, kOptionTypeReal},
    {L"effstop", 63, kOptionTypeReal},
    {L"frain", 50, kOptionTypeString},
    {L"fraout", 51, kOptionTypeString},
    {L"frastop", 52, kOptionTypeReal},
    {L"frastart", 53, kOptionTypeReal},
    {L"fraamp", 54, kOptionTypeReal},
    {L"fravref", 55, kOptionTypeReal},
    {L"oversample", 58, kOptionTypeInteger},
    {L"baudrate", 56, kOptionTypeReal},
    {L"delay", 57, kOptionTypeReal},
    {L"printstep", 60, kOptionTypeReal},
    {L"stepgmin", 61, kOptionTypeFlag},
    {L"width", 0, kOptionTypeInteger},
    {L"expand", 0, kOptionTypeFlag},
    {L"preorder", 0, kOptionTypeFlag},
    {L"library", 0, kOptionTypeFlag},
    {L"list", 64, kOptionTypeFlag},
    {L"acct", 65, kOptionTypeFlag},
    {L"autognd", 109, kOptionTypeInteger},
    {L"referencenode", 110, kOptionTypeString},
    {L"nomarch", 66, kOptionTypeFlag},
    {L"nopage", 0, kOptionTypeFlag},
    {L"post", 0, kOptionTypeFlag},
    {L"node", 0, kOptionTypeFlag},
    {L"nomod", 0, kOptionTypeFlag},
    {L"probe", 0, kOptionTypeFlag},
    {L"itl5", 0, kOptionTypeInteger},
    {L"opts", 0, kOptionTypeFlag},
    {L"numdgt", 77, kOptionTypeInteger},
    {L"limpts", 0, kOptionTypeInteger},
    {L"lvltim", 0, kOptionTypeReal},
    {L"cptime", 0, kOptionTypeReal},
    {L"nobias", 0, kOptionTypeFlag},
    {L"noecho", 0, kOptionTypeFlag},
    {L"nooutmsg", 0, kOptionTypeFlag},
    {L"burst", 0, kOptionTypeFlag},
    {L"continuous", 0, kOptionTypeFlag},
    {L"burstnode", 0, kOptionTypeString},
    {L"clknode", 0, kOptionTypeString},
    {L"vcnode", 0, kOptionTypeString},
    {L"innode", 0, kOptionTypeString},
    {L"outnode", 0, kOptionTypeString},
    {L"flatnetlist", 67, kOptionTypeString},
    {L"tseed", 68, kOptionTypeReal},
    {L"gmincurrents", 69, kOptionTypeInteger},
    {L"thev_induc", 70, kOptionTypeInteger},
    {L"dampinductors", 71, kOptionTypeInteger},
    {L"plotreltol", 72, kOptionTypeReal},
    {L"plotvntol", 73, kOptionTypeReal},
    {L"plotabstol", 74, kOptionTypeReal},
    {L"plotwinsize", 75, kOptionTypeInteger},
    {L"solver", 0, kOptionTypeInteger},
    {L"topologycheck", 76, kOptionTypeInteger},
    {L"absvar", 0, kOptionTypeReal},
    {L"pivot", 0, kOptionTypeReal},
    {L"gmindc", 0, kOptionTypeReal},
    {L"lennam", 0, kOptionTypeReal},
    {L"measdgt", 78, kOptionTypeInteger},
    {L"meascplxfmt", 79, kOptionTypeString},
    {L"ingold", 0, kOptionTypeReal},
    {L"co", 0, kOptionTypeReal},
    {L"brief", 0, kOptionTypeFlag},
    {L"captab", 0, kOptionTypeFlag},
    {L"newtol", 0, kOptionTypeFlag},
    {L"badchr", 0, kOptionTypeFlag},
    {L"accurate", 0, kOptionTypeFlag},
    {L"fastaccess", 80, kOptionTypeFlag},
    {L"acout", 0, kOptionTypeInteger},
    {L"debugop", 81, kOptionTypeFlag},
    {L"rsercshunt", 82, kOptionTypeReal},
    {L"cshunt", 83, kOptionTypeReal},
    {L"cshuntintern", 84, kOptionTypeReal},
    {L"gshunt", 85, kOptionTypeReal},
    {L"mindeltagmin", 86, kOptionTypeReal},
    {L"srcstepmethod", 87, kOptionTypeInteger},
    {L"thevlim", 88, kOptionTypeReal},
    {L"floatthevlim", 89, kOptionTypeReal},
    {L"compilematrix1", 90, kOptionTypeInteger},
    {L"compilematrix2", 91, kOptionTypeInteger},
    {L"threads", 92, kOptionTypeInteger},
    {L"threads1", 93, kOptionTypeInteger},
    {L"threads2", 94, kOptionTypeInteger},
    {L"threads3", 95, kOptionTypeInteger},
    {L"threads4", 96, kOptionTypeInteger},
    {L"cache", 97, kOptionTypeInteger},
    {L"zcrit", 98, kOptionTypeReal},
    {L"option_angle", 99, kOptionTypeString},
    {L"ptrantau", 100, kOptionTypeReal},
    {L"ptranramp", 101, kOptionTypeReal},
    {L"ptranmax", 102, kOptionTypeReal},
    {L"gfloat", 103, kOptionTypeReal},
    {L"gfarad", 104, kOptionTypeReal},
    {L"noachack", 105, kOptionTypeFlag},
    {L"tolvifix", 106, kOptionTypeInteger},
    {L"trapdamp", 107, kOptionTypeReal},
    {L"optimize", 108, kOptionTypeInteger},
    {L"soaaccounting", 111, kOptionTypeInteger},
    {L"soa", 111, kOptionTypeInteger},
    {L"ststdelay", 112, kOptionTypeReal},
    {L"loginternals", 113, kOptionTypeFlag},
};

namespace {

const std::unordered_map<std::wstring_view, const ParameterRow*>& OptionIndex() {
    static const std::unordered_map<std::wstring_view, const ParameterRow*> index = [] {
        std::unordered_map<std::wstring_view, const ParameterRow*> m;
        m.reserve(kOptionRowCount * 2);
        for (const ParameterRow& row : OptionKeywordTable)
            m.emplace(row.name, &row);
        return m;
    }();
    return index;
}

} // namespace

const ParameterRow* FindOptionRow(const wchar_t* name) {
    if (!name || !*name) return nullptr;
    const auto& index = OptionIndex();
    const auto it = index.find(std::wstring_view(name));
    return it == index.end() ? nullptr : it->second;
}

std::int32_t FindOptionName(const wchar_t* name) {
    const ParameterRow* row = FindOptionRow(name);
    return row ? static_cast<std::int32_t>(row->valueType) : 0;
}

} // namespace tarvex
