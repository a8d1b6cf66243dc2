// The option keyword table and its name look-up. The look-up goes through a
// map built once from the rows (first row of a name wins, as a walk in table
// order would).
#include "engine/netlist/options/option_table.h"

#include <string_view>
#include <unordered_map>

namespace tarvex {

// Holds the option vocabulary as constant rows and answers look-ups by keyword. FindOptionName
// asks FindOptionRow, which searches a hash index that OptionIndex fills from the table on first
// use; the index holds pointers into the table, so the table is the single source of names, ids
// and types. A new option needs a row here and a matching kOptionRowCount: surplus rows do not
// compile, while too few leave default-filled rows at the end, which the index build would read
// too. Several keywords may carry one id, so an id does not identify a row.
const ParameterRow OptionKeywordTable[kOptionRowCount] = {
    {L"noopiter", kOptNoopiter, kOptionTypeFlag},
    {L"gmin", kOptGmin, kOptionTypeReal},
    {L"gmax", kOptGmax, kOptionTypeReal},
    {L"reltol", kOptReltol, kOptionTypeReal},
    {L"abstol", kOptAbstol, kOptionTypeReal},
    {L"vntol", kOptVntol, kOptionTypeReal},
    {L"trtol", kOptTrtol, kOptionTypeReal},
    {L"maxstep", kOptMaxstep, kOptionTypeReal},
    {L"chgtol", kOptChgtol, kOptionTypeReal},
    {L"pivtol", kOptPivtol, kOptionTypeReal},
    {L"pivrel", kOptPivrel, kOptionTypeReal},
    {L"tnom", kOptTnom, kOptionTypeReal},
    {L"temp", kOptTemp, kOptionTypeReal},
    {L"itl1", kOptItl1, kOptionTypeInteger},
    {L"itl2", kOptItl2, kOptionTypeInteger},
    {L"itl4", kOptItl4, kOptionTypeInteger},
    {L"itl6", kOptSrcsteps, kOptionTypeInteger},
    {L"srcsteps", kOptSrcsteps, kOptionTypeInteger},
    {L"gminsteps", kOptGminsteps, kOptionTypeInteger},
    {L"oldlimit", kOptOldlimit, kOptionTypeFlag},
    {L"method", kOptMethod, kOptionTypeString},
    {L"maxord", kOptMaxord, kOptionTypeInteger},
    {L"defl", kOptDefl, kOptionTypeReal},
    {L"defw", kOptDefw, kOptionTypeReal},
    {L"minbreak", kOptMinbreak, kOptionTypeReal},
    {L"defad", kOptDefad, kOptionTypeReal},
    {L"defas", kOptDefas, kOptionTypeReal},
    {L"bypass", kOptBypass, kOptionTypeInteger},
    {L"totiter", kOptTotiter, kOptionTypeInteger},
    {L"traniter", kOptTraniter, kOptionTypeInteger},
    {L"tranpoints", kOptTranpoints, kOptionTypeInteger},
    {L"accept", kOptAccept, kOptionTypeInteger},
    {L"rejected", kOptRejected, kOptionTypeInteger},
    {L"matrix size", kOptMatrixSize, kOptionTypeInteger},
    {L"fillins", kOptFillins, kOptionTypeInteger},
    {L"trytocompact", kOptTrytocompact, kOptionTypeInteger},
    {L"keepopinfo", kOptKeepopinfo, kOptionTypeFlag},
    {L"stepslewrate", kOptStepslewrate, kOptionTypeReal},
    {L"flagloads", kOptFlagloads, kOptionTypeFlag},
    {L"minclocks", kOptMinclocks, kOptionTypeInteger},
    {L"sstol", kOptSstol, kOptionTypeReal},
    {L"effstart", kOptEffstart, kOptionTypeReal},
    {L"effstop", kOptEffstop, kOptionTypeReal},
    {L"frain", kOptFrain, kOptionTypeString},
    {L"fraout", kOptFraout, kOptionTypeString},
    {L"frastop", kOptFrastop, kOptionTypeReal},
    {L"frastart", kOptFrastart, kOptionTypeReal},
    {L"fraamp", kOptFraamp, kOptionTypeReal},
    {L"fravref", kOptFravref, kOptionTypeReal},
    {L"oversample", kOptOversample, kOptionTypeInteger},
    {L"baudrate", kOptBaudrate, kOptionTypeReal},
    {L"delay", kOptDelay, kOptionTypeReal},
    {L"printstep", kOptPrintstep, kOptionTypeReal},
    {L"stepgmin", kOptStepgmin, kOptionTypeFlag},
    {L"width", kOptNotSettable, kOptionTypeInteger},
    {L"expand", kOptNotSettable, kOptionTypeFlag},
    {L"preorder", kOptNotSettable, kOptionTypeFlag},
    {L"library", kOptNotSettable, kOptionTypeFlag},
    {L"list", kOptList, kOptionTypeFlag},
    {L"acct", kOptAcct, kOptionTypeFlag},
    {L"autognd", kOptAutognd, kOptionTypeInteger},
    {L"referencenode", kOptReferencenode, kOptionTypeString},
    {L"nomarch", kOptNomarch, kOptionTypeFlag},
    {L"nopage", kOptNotSettable, kOptionTypeFlag},
    {L"post", kOptNotSettable, kOptionTypeFlag},
    {L"node", kOptNotSettable, kOptionTypeFlag},
    {L"nomod", kOptNotSettable, kOptionTypeFlag},
    {L"probe", kOptNotSettable, kOptionTypeFlag},
    {L"itl5", kOptNotSettable, kOptionTypeInteger},
    {L"opts", kOptNotSettable, kOptionTypeFlag},
    {L"numdgt", kOptNumdgt, kOptionTypeInteger},
    {L"limpts", kOptNotSettable, kOptionTypeInteger},
    {L"lvltim", kOptNotSettable, kOptionTypeReal},
    {L"cptime", kOptNotSettable, kOptionTypeReal},
    {L"nobias", kOptNotSettable, kOptionTypeFlag},
    {L"noecho", kOptNotSettable, kOptionTypeFlag},
    {L"nooutmsg", kOptNotSettable, kOptionTypeFlag},
    {L"burst", kOptNotSettable, kOptionTypeFlag},
    {L"continuous", kOptNotSettable, kOptionTypeFlag},
    {L"burstnode", kOptNotSettable, kOptionTypeString},
    {L"clknode", kOptNotSettable, kOptionTypeString},
    {L"vcnode", kOptNotSettable, kOptionTypeString},
    {L"innode", kOptNotSettable, kOptionTypeString},
    {L"outnode", kOptNotSettable, kOptionTypeString},
    {L"flatnetlist", kOptFlatnetlist, kOptionTypeString},
    {L"tseed", kOptTseed, kOptionTypeReal},
    {L"gmincurrents", kOptGmincurrents, kOptionTypeInteger},
    {L"thev_induc", kOptThevInduc, kOptionTypeInteger},
    {L"dampinductors", kOptDampinductors, kOptionTypeInteger},
    {L"plotreltol", kOptPlotreltol, kOptionTypeReal},
    {L"plotvntol", kOptPlotvntol, kOptionTypeReal},
    {L"plotabstol", kOptPlotabstol, kOptionTypeReal},
    {L"plotwinsize", kOptPlotwinsize, kOptionTypeInteger},
    {L"solver", kOptNotSettable, kOptionTypeInteger},
    {L"topologycheck", kOptTopologycheck, kOptionTypeInteger},
    {L"absvar", kOptNotSettable, kOptionTypeReal},
    {L"pivot", kOptNotSettable, kOptionTypeReal},
    {L"gmindc", kOptNotSettable, kOptionTypeReal},
    {L"lennam", kOptNotSettable, kOptionTypeReal},
    {L"measdgt", kOptMeasdgt, kOptionTypeInteger},
    {L"meascplxfmt", kOptMeascplxfmt, kOptionTypeString},
    {L"ingold", kOptNotSettable, kOptionTypeReal},
    {L"co", kOptNotSettable, kOptionTypeReal},
    {L"brief", kOptNotSettable, kOptionTypeFlag},
    {L"captab", kOptNotSettable, kOptionTypeFlag},
    {L"newtol", kOptNotSettable, kOptionTypeFlag},
    {L"badchr", kOptNotSettable, kOptionTypeFlag},
    {L"accurate", kOptNotSettable, kOptionTypeFlag},
    {L"fastaccess", kOptFastaccess, kOptionTypeFlag},
    {L"acout", kOptNotSettable, kOptionTypeInteger},
    {L"debugop", kOptDebugop, kOptionTypeFlag},
    {L"rsercshunt", kOptRsercshunt, kOptionTypeReal},
    {L"cshunt", kOptCshunt, kOptionTypeReal},
    {L"cshuntintern", kOptCshuntintern, kOptionTypeReal},
    {L"gshunt", kOptGshunt, kOptionTypeReal},
    {L"mindeltagmin", kOptMindeltagmin, kOptionTypeReal},
    {L"srcstepmethod", kOptSrcstepmethod, kOptionTypeInteger},
    {L"thevlim", kOptThevlim, kOptionTypeReal},
    {L"floatthevlim", kOptFloatthevlim, kOptionTypeReal},
    {L"compilematrix1", kOptCompilematrix1, kOptionTypeInteger},
    {L"compilematrix2", kOptCompilematrix2, kOptionTypeInteger},
    {L"threads", kOptThreads, kOptionTypeInteger},
    {L"threads1", kOptThreads1, kOptionTypeInteger},
    {L"threads2", kOptThreads2, kOptionTypeInteger},
    {L"threads3", kOptThreads3, kOptionTypeInteger},
    {L"threads4", kOptThreads4, kOptionTypeInteger},
    {L"cache", kOptCache, kOptionTypeInteger},
    {L"zcrit", kOptZcrit, kOptionTypeReal},
    {L"option_angle", kOptOptionAngle, kOptionTypeString},
    {L"ptrantau", kOptPtrantau, kOptionTypeReal},
    {L"ptranramp", kOptPtranramp, kOptionTypeReal},
    {L"ptranmax", kOptPtranmax, kOptionTypeReal},
    {L"gfloat", kOptGfloat, kOptionTypeReal},
    {L"gfarad", kOptGfarad, kOptionTypeReal},
    {L"noachack", kOptNoachack, kOptionTypeFlag},
    {L"tolvifix", kOptTolvifix, kOptionTypeInteger},
    {L"trapdamp", kOptTrapdamp, kOptionTypeReal},
    {L"optimize", kOptOptimize, kOptionTypeInteger},
    {L"soaaccounting", kOptSoaaccounting, kOptionTypeInteger},
    {L"soa", kOptSoaaccounting, kOptionTypeInteger},
    {L"ststdelay", kOptStstdelay, kOptionTypeReal},
    {L"loginternals", kOptLoginternals, kOptionTypeFlag},
};

namespace {

// Gives access to the shared index, built on the first call and only read afterwards. Neither keys
// nor values own anything: the keys view the keyword text and the values point at table rows, both
// of which last as long as the program.
const std::unordered_map<std::wstring_view, const ParameterRow*>& OptionIndex() {
    // A function-local static is initialised once, even if several threads arrive together; the
    // others wait until the lambda has returned. Later calls skip the build.
    static const std::unordered_map<std::wstring_view, const ParameterRow*> index = [] {
        std::unordered_map<std::wstring_view, const ParameterRow*> m;
        // Room for 284 entries is set aside for 142 rows, so the inserts below never trigger a
        // rehash.
        m.reserve(kOptionRowCount * 2);
        // The loop variable has to be a reference, because its address is stored. With a copy,
        // each pointer would refer to a loop local that is gone after the iteration. emplace
        // leaves an existing key untouched, which is what lets the earlier of two rows with the
        // same name win; assigning through operator[] would reverse that.
        for (const ParameterRow& row : OptionKeywordTable)
            m.emplace(row.name, &row);
        // Handing the map out by value leaves the stored pointers valid, since they refer to the
        // table and not to the map.
        return m;
    }();
    return index;
}

} // namespace

// Matches the whole keyword exactly, including case: "gmin" finds its row, "GMIN" gives null. A
// result does not mean the option can be set: "post" yields a row whose id is kOptNotSettable, so
// the caller has to look at the id as well. An alias keeps its own row, so "soa" returns the row
// named "soa" with the id kOptSoaaccounting.
const ParameterRow* FindOptionRow(const wchar_t* name) {
    // The null test must come before the wstring_view below, whose constructor reads characters up
    // to the terminator. An empty name leaves here too, without building the index.
    if (!name || !*name) return nullptr;
    const auto& index = OptionIndex();
    // The view borrows the caller's text just for this search; nothing keeps it afterwards.
    const auto it = index.find(std::wstring_view(name));
    // A miss yields end(), which must not be dereferenced, hence the test first. The pointer
    // returned belongs to the static table, so callers must not free it.
    return it == index.end() ? nullptr : it->second;
}

// Despite its name, the result is the row's type code, not its id or position: "gmin" gives 4
// (real) and "itl1" gives 2 (integer).
std::int32_t FindOptionName(const wchar_t* name) {
    const ParameterRow* row = FindOptionRow(name);
    // Zero can stand for "no such keyword" because the type codes used in the table are all
    // non-zero. "width", whose id is 0, still returns 2 here and so counts as known.
    return row ? static_cast<std::int32_t>(row->valueType) : 0;
}

} // namespace tarvex
