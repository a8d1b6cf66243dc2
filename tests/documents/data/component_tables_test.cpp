// The table editing of the part databases (cells, paste, header sorting, Sort &
// Unique) and the component browser's rules over the symbol library (tree,
// search with the part-number rule, cell texts, demonstration schematics).
#include "documents/data/component_table_rules.h"
#include "documents/data/symbol_browser_rules.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

constexpr ComponentKind kCap = ComponentKind::Capacitor;

TEST(ComponentTables, CellRules) {
    // The capacitance must be above zero, but column 5 accepts zero. A small value such as 0.0047
    // keeps its digits instead of being rounded to two decimals. Names are trimmed, and a name of
    // blanks is refused. A negative parallel resistance of an inductor is stored as infinite.
    const struct {
        ComponentKind kind;
        std::size_t column;
        const wchar_t* typed;
        const wchar_t* stored; // null: refused
    } cases[] = {
        {kCap, 0, L"4.7", L"4.70"},      {kCap, 0, L"0", nullptr},         {kCap, 0, L"0.0047", L"0.0047"},
        {kCap, 6, L"-1", nullptr},       {kCap, 5, L"0", L"0.000"},        {kCap, 1, L"  Acme ", L"Acme"},
        {kCap, 1, L"   ", nullptr},      {kCap, 4, L"", nullptr},          {ComponentKind::Inductor, 5, L"-5", kInfiniteRparText},
        {ComponentKind::Inductor, 5, L"infinite", kInfiniteRparText},      {ComponentKind::Inductor, 5, L"1000", L"1000"},
        {ComponentKind::Resistor, 0, L"4.7", L"4.7"},                      {ComponentKind::Resistor, 4, L"1", L"1.00"},
    };
    for (const auto& c : cases) {
        std::wstring stored;
        const bool accepted = AcceptCellText(c.kind, c.column, c.typed, stored);
        EXPECT_EQ(accepted, c.stored != nullptr) << c.typed;
        // Both conditions are needed: when a cell that should be refused is accepted, there is no
        // expected text to compare with.
        if (accepted && c.stored) {
            EXPECT_EQ(stored, c.stored) << c.typed;
        }
    }
    ComponentRows rows;
    // The column comes before the row in this call. Row 0 does not exist yet, so it is added
    // before the text is judged, and it stays although "0" is refused.
    EXPECT_FALSE(EditComponentCell(kCap, rows, 0, 0, L"0"));
    EXPECT_EQ(rows.size(), 1u); // the new record stays, empty
    // Column 0 of row 1, one past the end, so a second record is added and filled.
    EXPECT_TRUE(EditComponentCell(kCap, rows, 0, 1, L"4.7"));
    EXPECT_EQ(rows[1].text[kCapC], L"4.70");
}

TEST(ComponentTables, PasteCopyAndSort) {
    ComponentRows rows(1);
    // The pasted line replaces the selected row, so the count stays at one.
    EXPECT_TRUE(PasteComponentRows(kCap, rows, {0}, L"4.7\tAcme\tC1\tX7R\t50\t1\t0.01\t1\n"));
    ASSERT_EQ(rows.size(), 1u);
    // Row 1 does not exist and is skipped. The copy has the stored texts, 50.0 for the pasted 50.
    EXPECT_EQ(CopyComponentRows(kCap, rows, {0, 1}), L"4.70\tAcme\tC1\tX7R\t50.0\t1.000\t0.0100\t1\n");
    // One bad cell, here the empty maker, refuses the paste, and so does having no row selected.
    EXPECT_FALSE(PasteComponentRows(kCap, rows, {0}, L"4.7\t\tC1\tX7R\t50\t1\t0.01\t1\n"));
    EXPECT_FALSE(PasteComponentRows(kCap, rows, {}, L"4.7\tAcme\tC1\tX7R\t50\t1\t0.01\t1\n"));

    ComponentRows empty;
    const std::wstring three = L"1\tA\tP1\tX7R\t10\t0\t0\t0\n2\tA\tP2\tX7R\t10\t0\t0\t0\n3\tA\tP3\tX7R\t10\t0\t0\t0\n";
    // Three lines pasted at row 0 of an empty table make it grow by the rows it lacks.
    EXPECT_TRUE(PasteComponentRows(kCap, empty, {0}, three));
    EXPECT_EQ(empty.size(), 3u);
    EXPECT_TRUE(PasteboardHasRows(kCap, three));
    EXPECT_FALSE(PasteboardHasRows(kCap, L"1\tA\n"));

    // The sort keys are shared by the tables of one kind and outlive a test, so they are set here;
    // otherwise the result would depend on what ran before.
    ComponentSortKeys(kCap) = {1, 2, 3, 4, 5, 6, 7, 8};
    SortByColumn(kCap, empty, 2);
    // Sorting by the same column again turns the order round, which brings P3 to the top.
    SortByColumn(kCap, empty, 2);
    EXPECT_EQ(empty[0].text[kCapPN], L"P3");
    // The column sorted last moves to the front, and the earlier key drops back one place with its
    // sign: 1, then -8. The minus stands for descending order. A key is not simply the column plus
    // one, as column 2 has key 8.
    SortByColumn(kCap, empty, 0);
    EXPECT_EQ(ComponentSortKeys(kCap)[0], 1);
    EXPECT_EQ(ComponentSortKeys(kCap)[1], -8);
}

TEST(ComponentTables, SortAndUniqueReportsWhatItDeleted) {
    ComponentSortKeys(kCap) = {1, 2, 3, 4, 5, 6, 7, 8};
    ComponentRows caps(3);
    // The first two rows have the same maker and part number apart from case, so they count as one
    // part although their values differ. The third has neither and is kept.
    caps[0].text[kCapMfg] = L"Acme", caps[0].text[kCapPN] = L"c1", caps[0].text[kCapC] = L"1.00";
    caps[1].text[kCapMfg] = L"ACME", caps[1].text[kCapPN] = L"C1", caps[1].text[kCapC] = L"2.00";
    caps[2].text[kCapC] = L"1.00";
    std::wstring message;
    EXPECT_TRUE(SortAndUnique(kCap, caps, message));
    EXPECT_EQ(caps.size(), 2u);
    EXPECT_EQ(message, L"Deleted: c1");

    ComponentRows res(2);
    // Rows without a part number are compared too, and the message then names the deleted one by
    // its value.
    for (ComponentRow& row : res) row.text[kResR] = L"100.0";
    EXPECT_TRUE(SortAndUnique(ComponentKind::Resistor, res, message));
    EXPECT_EQ(message, L"Deleted: 100.0");
    // One row is left, so nothing is deleted and the result is false.
    EXPECT_FALSE(SortAndUnique(ComponentKind::Resistor, res, message));
}

TEST(SymbolBrowser, TreeAndCellTexts) {
    BrowserEntries entries = {L"res", L"[Digital/Gates]", L"Digital/Gates/and3", L"[DigitalX]", L"Digital/inv",
                              L"[Digital]", L"cap", L"DigitalX/buf"};
    SortBrowserEntries(entries);
    // Shallow entries come before deep ones, and at each depth folders come before symbols.
    EXPECT_EQ(entries, (BrowserEntries{L"[Digital]", L"[DigitalX]", L"cap", L"res", L"[Digital/Gates]",
                                       L"Digital/inv", L"DigitalX/buf", L"Digital/Gates/and3"}));
    const std::vector<std::size_t> top = ChildEntries(entries, -1);
    EXPECT_EQ(top.size(), 4u);
    // The children of [Digital] are one level below it. "DigitalX/buf" merely begins with the same
    // letters, and and3 belongs to the Gates folder.
    const std::vector<std::size_t> digital = ChildEntries(entries, 0);
    ASSERT_EQ(digital.size(), 2u);
    EXPECT_EQ(EntryDisplayText(entries[digital[0]]), L"[Gates]");
    EXPECT_EQ(EntryDisplayText(entries[digital[1]]), L"inv");
    const BrowserTree tree = BuildBrowserTree(entries);
    EXPECT_EQ(tree.top, top);
    // The tree built in one go must agree with the entry-by-entry search, also for symbols, which
    // have no children.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(tree.children[i], ChildEntries(entries, static_cast<long>(i))) << entries[i];
    EXPECT_EQ(FolderDescription(7), L"     <directory with       7 entries>");
    EXPECT_EQ(FolderDescription(0), L"     <an empty directory>");
    // The text holds a backslash and n, which becomes a line break, then a doubled backslash,
    // which becomes one. The single one at the end has nothing to escape and stays.
    EXPECT_EQ(DecodeDescriptionEscapes(L"a\\nb\\\\c\\", false), L"a\r\nb\\c\\");
}

TEST(SymbolBrowser, SearchTiers) {
    // An exact name beats an earlier one that merely starts with the query, so "res" finds 2, not
    // 1. Failing a direct match, a part number matches on its whole digits and looser letters:
    // "QX7001" finds QRX7001, but "Q700" does not, as 700 is not 7001. The name is filled in for
    // such matches alone.
    const BrowserEntries entries = {L"[PowerProducts]", L"rest", L"res", L"PowerProducts/QRX7001", L"VLM4003A"};
    const struct {
        const wchar_t* query;
        long index;
        const wchar_t* name;
    } cases[] = {
        {L"res", 2, L""},        {L"re", 1, L""},         {L"QX7001", 3, L"QRX7001"}, {L"q7001", 3, L"QRX7001"},
        {L"QRX70", 3, L""},      {L"Q700", -1, L""},      {L"VL4003", 4, L"VLM4003A"}, {L"12", -1, L""},
        {L"", -1, L""},          {L"7001", 3, L"QRX7001"},
    };
    for (const auto& c : cases) {
        // The old text shows whether the call clears the name when it has none to give.
        std::wstring name = L"stale";
        EXPECT_EQ(ClosestMatch(entries, c.query, name), c.index) << c.query;
        EXPECT_EQ(name, c.name) << c.query;
    }
}

TEST(SymbolBrowser, DemonstrationSchematicAndShortenedPath) {
    test_support::ScratchFolder docs("browser_docs_");
    docs.Write("examples/Applications/7001.asc", std::string("Version 4\n"));
    const std::wstring folder = docs.path().wstring() + L"/examples/";
    // The letters are dropped and the digits 7001 name the schematic. A symbol without digits has
    // none.
    EXPECT_EQ(DemonstrationSchematic(folder, L"QRC7001"), folder + L"Applications/7001.asc");
    EXPECT_EQ(DemonstrationSchematic(folder, L"res"), L"");
    // Each character counts as one unit wide, so the limits below are numbers of characters.
    const auto chars = [](const std::wstring& text) { return static_cast<double>(text.size()); };
    EXPECT_EQ(ShortenPathToWidth(L"/home/user/lib/sym", 20, chars), L"/home/user/lib/sym");
    // The end of the path is kept, as it names the symbol. Three dots and the last nine characters
    // make exactly 12, even if that cuts a folder name.
    EXPECT_EQ(ShortenPathToWidth(L"/home/user/.local/share/Tarvex/lib/sym", 12, chars), L"...h/lib/sym");
}

} // namespace
} // namespace tarvex
