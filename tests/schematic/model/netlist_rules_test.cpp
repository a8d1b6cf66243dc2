// Netlist rules: which analysis commands a netlist keeps, instance names per
// element letter, duplicate names stopping the netlist, the run's demand for
// exactly one analysis command, bus-name expansion, and the power figures a
// run hands back (none left stale).
#include "engine/output/power_averaging.h"
#include "schematic/model/analysis_commands.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/bus_names.h"
#include "schematic/model/component_power.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic_model_fixture.h"
#include "support/run_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::SchematicModelFixture;

// Builds small sheets from text, runs them through the reader and the netlist writer, and compares
// lines, alerts and component fields with literal expectations. Sheet() puts two symbols and the
// sheet into the fixture's folder and opens it, Netlist() writes n.net and reads it back, and
// Lines() chains both and frees the sheet. A test that calls Sheet() directly frees the result
// itself. The power test fills the efficiency records by hand in place of a run, then lets the
// collector copy them onto the components.
constexpr char kRuleResistor[] = "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nPIN 0 0 NONE 0\nPINATTR SpiceOrder 1\n"
                                 "PIN 0 96 NONE 0\nPINATTR SpiceOrder 2\n";
// The Prefix X and the Value2 text both end up in the netlist: an instance U1 of this symbol is
// written as "XU1 NC_02 opamp" when nothing is wired to its one pin.
constexpr char kRuleSubcircuit[] = "Version 4\nSymbolType CELL\nSYMATTR Prefix X\nSYMATTR Value2 opamp\n"
                                   "PIN 0 0 NONE 0\nPINATTR SpiceOrder 1\n";

class NetlistRulesTest : public SchematicModelFixture {
protected:
    // The argument holds only what follows the SHEET line. Both symbols and n.asc are written
    // again at each call, so a later call replaces the earlier sheet on disk but not the one
    // already opened. The caller owns the returned sheet.
    sSchematic* Sheet(const std::string& lines) {
        WriteFile("r.asy", kRuleResistor);
        WriteFile("u.asy", kRuleSubcircuit);
        const std::wstring path = WriteFile("n.asc", "Version 4\nSHEET 1 880 680\n" + lines);
        int error = 0;
        return OpenSchematicFile(Folder().c_str(), path.c_str(), &error);
    }
    // The writer's return code goes out through result, and the text comes back from the file
    // rather than from memory, so the encoding on disk is covered too.
    std::wstring Netlist(sSchematic* sheet, int& result) {
        const std::filesystem::path path = std::filesystem::path(Folder()) / "n.net";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        result = GenerateNetlistFile(Folder().c_str(), file, sheet);
        // Closing flushes the buffered output; reading the file before that could miss its tail.
        std::fclose(file);
        return Utf16FileText(path);
    }
    // The netlist's lines after the title.
    std::vector<std::wstring> Lines(const std::string& sheetLines, int* result = nullptr) {
        sSchematic* sheet = Sheet(sheetLines);
        // Stays -1 when the sheet could not be opened, so a failed read cannot pass for the
        // writer's 0.
        int r = -1;
        const std::wstring text = sheet ? Netlist(sheet, r) : std::wstring();
        FreeSchematic(sheet, true);
        if (result) *result = r;
        std::vector<std::wstring> lines;
        // pos stands on the line break before the next line. For "T\nA\nB\n" it goes 1, 3, 5 and
        // yields "A" and "B"; at 5 nothing follows, so the final break adds no empty line. A last
        // line without a break is still taken whole, and an empty text gives no lines.
        for (std::size_t pos = text.find(L'\n'); pos != std::wstring::npos && pos + 1 < text.size();) {
            const std::size_t end = text.find(L'\n', pos + 1);
            lines.push_back(text.substr(pos + 1, end - pos - 1));
            pos = end;
        }
        return lines;
    }
};

// The first analysis command is the chosen one in the first case, where .ac is dropped after
// .tran. One further .op may stand beside the chosen command, so three .op commands come out as
// two.
TEST_F(NetlistRulesTest, OnlyTheChosenAnalysisAndOneOtherOpAreWritten) {
    const struct {
        const char* texts;
        std::vector<std::wstring> kept;
    } cases[] = {
        {"TEXT 0 0 Left 2 !.tran 1m\nTEXT 0 32 Left 2 !.ac dec 10 1 1k\n", {L".tran 1m"}},
        {"TEXT 0 0 Left 2 !.op\nTEXT 0 32 Left 2 !.tran 1m\n", {L".op", L".tran 1m"}},
        {"TEXT 0 0 Left 2 !.op\\n.op\\n.op\n", {L".op", L".op"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> lines = Lines(c.texts);
        // The two closing lines are added to the kept commands, and the whole list is compared, so
        // a surplus line fails as surely as a lost one.
        const std::vector<std::wstring> expected = [&] {
            std::vector<std::wstring> e = c.kept;
            e.push_back(L".backanno");
            e.push_back(L".end");
            return e;
        }();
        EXPECT_EQ(lines, expected) << c.texts;
    }
    // A .param line is a directive but no analysis, so this sheet counts as having none.
    sSchematic* none = Sheet("TEXT 0 0 Left 2 !.param a=1\n");
    EXPECT_STREQ(CheckSingleAnalysisCommand(none), L"No analysis command found.");
    FreeSchematic(none, true);
    // Both commands stand in one text here, split by the \n escape of the sheet format, so the
    // check has to look at lines inside a text and not just at whole texts.
    sSchematic* two = Sheet("TEXT 0 0 Left 2 !.tran 1m\\n.ac dec 1 1 10\n");
    EXPECT_STREQ(CheckSingleAnalysisCommand(two), L"No unique analsys command.");
    FreeSchematic(two, true);
    // The command word is read loosely: doubled dots, a leading blank, a comma in place of the
    // dot, capitals, and a semicolon directly behind the word are all accepted.
    EXPECT_EQ(AnalysisCommandKind(L"..TRAN 1m"), kAnalysisTran);
    EXPECT_EQ(AnalysisCommandKind(L" .ac dec"), kAnalysisAc);
    EXPECT_EQ(AnalysisCommandKind(L",op"), kAnalysisOp);
    EXPECT_EQ(AnalysisCommandKind(L".tran;x"), kAnalysisTran);
    // This begins with ".op" yet is no .op command; matching by the first letters alone would
    // count it as a second analysis.
    EXPECT_EQ(AnalysisCommandKind(L".options gmin=1e-12"), kAnalysisNone);
}

// The flags meet the pins of r, which lie at y 0 and 96. FLAG 100 0 repeats the label a, which
// puts the upper pin of the second resistor on the same net as the first.
TEST_F(NetlistRulesTest, InstanceNamesAndDuplicates) {
    const std::vector<std::wstring> lines =
        Lines("FLAG 0 0 a\nFLAG 0 96 0\nFLAG 100 0 a\nSYMBOL r 0 0 R0\nSYMATTR InstName Rload\nSYMATTR Value 1k\n"
              "SYMBOL r 100 0 R0\nSYMATTR InstName load\nSYMATTR Value 2k\nSYMBOL u 200 0 R0\nSYMATTR InstName U1\n"
              "TEXT 0 200 Left 2 !.op\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"Rload a 0 1k");
    // "load" does not begin with the element letter R, so the letter and a section sign go in
    // front. Its lower pin has no label and gets NC_01; the numbering runs on over components, so
    // U1 below gets NC_02.
    EXPECT_EQ(lines[1], std::wstring(L"R\x00A7load a NC_01 2k"));
    EXPECT_EQ(lines[2], L"XU1 NC_02 opamp");

    int result = 0;
    m_alerts.clear();
    // R1 and r1 differ only in case and still clash. The refusal shows in the return code 3, in
    // the absence of netlist lines and in a single alert.
    const std::vector<std::wstring> clash =
        Lines("SYMBOL r 0 0 R0\nSYMATTR InstName R1\nSYMBOL r 100 0 R0\nSYMATTR InstName r1\n", &result);
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(clash.empty());
    ASSERT_EQ(m_alerts.size(), 1u);
    // rfind with position 0 asks whether the alert starts with this text; what follows the quote
    // is left open.
    EXPECT_EQ(m_alerts[0].rfind(L"Netlist error: Duplicated Instance Name, \"", 0), 0u);
}

// A Value cleared on the sheet ('SYMATTR Value ""') stands over the symbol's
// Value: the component has no value, so its line has none, and reading, the
// attribute look-up and the netlist agree on it.
TEST_F(NetlistRulesTest, AValueClearedOnTheSheetStandsOverTheSymbolsValue) {
    // Unlike r, this symbol carries a Value of its own, which the sheet can either inherit or
    // cover.
    WriteFile("rv.asy", "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nSYMATTR Value 5k\nPIN 0 0 NONE 0\n"
                        "PINATTR SpiceOrder 1\nPIN 0 96 NONE 0\nPINATTR SpiceOrder 2\n");
    const std::string parts = "FLAG 0 0 a\nFLAG 0 96 0\nSYMBOL rv 0 0 R0\nSYMATTR InstName R1\nSYMATTR Value \"\"\n"
                              "SYMBOL rv 100 0 R0\nSYMATTR InstName R2\nTEXT 0 200 Left 2 !.op\n";
    sSchematic* sheet = Sheet(parts);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->nComps, 2u);
    // The look-up gives an empty string, not the symbol's 5k: an attribute set to nothing on the
    // sheet counts as set.
    EXPECT_STREQ(GetCompAttribute(&sheet->comp[0], kAttrValue), L"");
    EXPECT_STREQ(GetCompAttribute(&sheet->comp[1], kAttrValue), L"5k");
    FreeSchematic(sheet, true);
    const std::vector<std::wstring> lines = Lines(parts);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"R1 a 0");
    EXPECT_EQ(lines[1], L"R2 NC_01 NC_02 5k");
}

// A third number is the step, so 0:7:2 gives 0, 2, 4, 6 and stops before 8. Braces come out as
// square brackets while angle brackets stay, and *2 repeats the whole list instead of doubling
// each member in place.
TEST_F(NetlistRulesTest, BusNamesExpand) {
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> members;
    } cases[] = {
        {L"D[0:3]", {L"D[0]", L"D[1]", L"D[2]", L"D[3]"}},
        {L"D[3:0]", {L"D[3]", L"D[2]", L"D[1]", L"D[0]"}},
        {L"D[0:7:2]", {L"D[0]", L"D[2]", L"D[4]", L"D[6]"}},
        {L"D[0-1]", {L"D[0]", L"D[1]"}},
        {L"A<0:1>,B", {L"A<0>", L"A<1>", L"B"}},
        {L"Q{0:1}", {L"Q[0]", L"Q[1]"}},
        {L"X[0:1]*2", {L"X[0]", L"X[1]", L"X[0]", L"X[1]"}},
        {L"N[0:1]_n", {L"N[0]_n", L"N[1]_n"}},
        {L"plain", {L"plain"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandBusNetNames(nullptr, c.name), c.members) << c.name;
}

class ComponentPowerTest : public NetlistRulesTest, public test_support::LoggedState {};

// Components are indexed in sheet order: R1 is 0, R2 is 1, R3 is 2 and U1 is 3. Both pins of R2
// carry the label c, which is how it comes to sit on one net.
TEST_F(ComponentPowerTest, FiguresAreCopiedAndNoneIsLeftStale) {
    sSchematic* sheet = Sheet("FLAG 0 0 a\nFLAG 0 96 b\nFLAG 100 0 c\nFLAG 100 96 c\nFLAG 200 0 d\nFLAG 200 96 e\n"
                              "SYMBOL r 0 0 R0\nSYMATTR InstName R1\nSYMBOL r 100 0 R0\nSYMATTR InstName R2\n"
                              "SYMBOL r 200 0 R0\nSYMATTR InstName R3\nSYMBOL u 300 0 R0\nSYMATTR InstName U1\n");
    ASSERT_NE(sheet, nullptr);
    // An old figure is planted on the last component, behind the point where the walk stops, so
    // only clearing beforehand can bring it to 0.
    sheet->comp[3].diss = 7.0;
    EfficiencyTables& tables = EfficiencyOf(common);
    // The record is named in lower case and must still find R1.
    tables.records.emplace_back().name = L"r1";
    tables.records.back().power = 0.25;
    tables.records.back().energy = 2.5;
    tables.windowLength = 10.0;
    common.ratingWarnings.emplace_back(L"R1", L"too hot");
    // R1 has figures, R2 sits on one net, R3 has none: the walk stops there and U1 keeps nothing old.
    EXPECT_EQ(CollectComponentPowerData(sheet, common), 0);
    EXPECT_EQ(sheet->comp[0].diss, 0.25);
    EXPECT_EQ(sheet->comp[0].dE, 2.5);
    ASSERT_NE(sheet->comp[0].ratingIssues, nullptr);
    EXPECT_STREQ(sheet->comp[0].ratingIssues[0], L"too hot");
    // The interval is handed over from the window length even though the walk did not finish.
    EXPECT_EQ(sheet->powerInterval, 10.0);
    EXPECT_EQ(sheet->comp[3].diss, 0.0);
    // The records are used up by the call, so the next part has to add its own.
    EXPECT_TRUE(tables.records.empty());
    FreeSchematic(sheet, true);

    // A subcircuit netlisted as XU1 finds its figures under its InstName.
    sSchematic* sub = Sheet("SYMBOL u 300 0 R0\nSYMATTR InstName U1\n");
    ASSERT_NE(sub, nullptr);
    tables.records.emplace_back().name = L"U1";
    tables.records.back().power = 0.5;
    // The only component has its record, so the walk finishes and returns 1.
    EXPECT_EQ(CollectComponentPowerData(sub, common), 1);
    EXPECT_EQ(sub->comp[0].diss, 0.5);
    FreeSchematic(sub, true);

    // The multiplicity is read out of the Value text, where both spellings "m=4" and "x3" count.
    sSchematic* bom = Sheet("SYMBOL r 0 0 R0\nSYMATTR InstName R1\nSYMATTR Value 1k m=4\n"
                            "SYMBOL r 100 0 R0\nSYMATTR InstName R2\nSYMATTR Value 1k x3\n");
    EXPECT_EQ(CompMultiplicity(&bom->comp[0]), 4.0);
    EXPECT_EQ(CompMultiplicity(&bom->comp[1]), 3.0);
    FreeSchematic(bom, true);
}

} // namespace
} // namespace tarvex
