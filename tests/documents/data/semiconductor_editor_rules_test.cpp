// The decisions of the diode, bipolar, MOSFET and JFET editors and browsers
// over model lists written for the test: which editor a part gets, what the
// editor shows of its model, the browsers' cells, polarity filter and sort keys,
// and the diode symbol that follows the type of the model picked.
#include "documents/data/model_lists.h"
#include "documents/data/part_editor_rules.h"
#include "documents/data/semiconductor_editor_rules.h"

#include "frontend/base/start_up_state.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/symbol_table.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::ScratchFolder;

// Holds a bare component with just the attributes the editor rules read. The struct owns the
// attribute storage: its destructor frees it, so the address of comp may be used only while the
// ModelPart is in scope.
struct ModelPart {
    sComp comp{};
    ModelPart(const wchar_t* prefix, const wchar_t* name, const wchar_t* value) {
        comp.symIdx = -1;
        SetCompAttribute(&comp, kAttrPrefix, prefix);
        SetCompAttribute(&comp, kAttrInstName, name);
        // A null value leaves the attribute unset, which differs from storing an empty text.
        if (value) SetCompAttribute(&comp, kAttrValue, value);
    }
    ~ModelPart() { FreeCompAttributes(&comp); }
};

// The four lists pointed at files of invented models for the test's life.
class SemiconductorLists : public ::testing::Test {
protected:
    // The files are written before the lists are pointed at them, so a list that reads its path
    // finds the whole text there. The accessors return references to lists shared with the rest of
    // the process, which is why their old paths are kept.
    void SetUp() override {
        // DZ3 has no Iave, so its current field must come out as "--". The type spellings differ
        // in case on purpose, since the editor shows them as written.
        folder.Write("standard.dio", std::string(
            ".model DA1 D(Is=1n Vpk=75 Iave=150m mfg=Orvane type=silicon)\n"
            ".model DS2 D(Is=1u Vpk=40 Iave=1 mfg=Kelto type=Schottky)\n"
            ".model DZ3 D(Is=1p Vpk=5.1 mfg=Orvane type=Zener)\n"));
        // QN1 and QN3 share Vceo=40, which gives the sort test a tie that a less significant key
        // must settle. QN3 also lacks IcRating and shows "--" for it.
        folder.Write("standard.bjt", std::string(
            ".model QN1 NPN(Is=1f Vceo=40 IcRating=200m mfg=Orvane)\n"
            ".model QP2 PNP(Is=1f Vceo=60 IcRating=0.5 mfg=Kelto)\n"
            ".model QN3 NPN(Is=1f Vceo=40 mfg=Brisa)\n"));
        // MN1 checks the scaled units: Ron=0.0045 is shown as 4.5 (milliohms) and Qg=2.1e-08 as 21
        // (nanocoulombs). MP2 gets its polarity from the bare word pchan and has neither rating,
        // so both cells read "--".
        folder.Write("standard.mos", std::string(
            ".model MN1 VDMOS(Rg=3 Vds=60 Ron=0.0045 Qg=2.1e-08 mfg=Orvane)\n"
            ".model MP2 VDMOS(pchan Vds=30 mfg=Kelto)\n"));
        folder.Write("standard.jft", std::string(
            ".model JN1 NJF(Vto=-2 Beta=1m mfg=Orvane)\n.model JP2 PJF(Vto=2 Beta=1m mfg=Kelto)\n"));
        // The slot numbers must agree with those in TearDown: 0 bipolar, 1 diode, 2 JFET, 3
        // MOSFET.
        Point(BjtModelList(), "standard.bjt", saved[0]);
        Point(DiodeModelList(), "standard.dio", saved[1]);
        Point(JfetModelList(), "standard.jft", saved[2]);
        Point(MosfetModelList(), "standard.mos", saved[3]);
    }
    // Puts back the paths first saved by Point, so that later tests in the same process don't read
    // from this test's folder.
    void TearDown() override {
        BjtModelList().SetPath(saved[0]);
        DiodeModelList().SetPath(saved[1]);
        JfetModelList().SetPath(saved[2]);
        MosfetModelList().SetPath(saved[3]);
        // Sort keys are kept per kind outside the fixture, so a header click simulated in one test
        // would otherwise change the row order in the next.
        for (std::size_t k = 0; k < kSemiconductorKinds; ++k) ResetModelSortKeys(static_cast<SemiconductorKind>(k));
    }
    // A template because each list has its own record type. The old path has to be read before
    // SetPath replaces it, and the list is reset so that records loaded from the earlier file are
    // not carried over.
    template <class Rec>
    void Point(ModelList<Rec>& list, const char* name, std::wstring& old) {
        old = list.Path();
        list.ResetModelList();
        list.SetPath((folder.path() / name).wstring());
    }
    // Joins the names with single blanks in row order, so one string comparison checks both which
    // rows are present and how they are ordered.
    static std::wstring Names(const std::vector<ModelRow>& rows) {
        std::wstring text;
        for (const ModelRow& row : rows) text += (text.empty() ? L"" : L" ") + row.name;
        return text;
    }

    // As a member, the folder is destroyed only after TearDown has pointed the lists elsewhere.
    ScratchFolder folder{"semiconductor_lists_"};
    std::wstring saved[4];
};

// The first letter of the prefix picks the kind, in either case, and the pin count must fit as
// well: MN with 3 pins is a MOSFET for this editor, while MN with 4 pins is refused.
TEST(SemiconductorEditorRules, KindByPrefixAndPins) {
    const struct {
        const wchar_t* prefix;
        std::uint32_t pins;
        bool editable;
        SemiconductorKind kind;
    } cases[] = {
        {L"D", 2, true, SemiconductorKind::Diode},  {L"d", 2, true, SemiconductorKind::Diode},
        {L"QN", 3, true, SemiconductorKind::Bipolar}, {L"JP", 3, true, SemiconductorKind::Jfet},
        {L"MN", 3, true, SemiconductorKind::Mosfet}, {L"MN", 4, false, SemiconductorKind::Mosfet},
        {L"R", 2, false, SemiconductorKind::Diode},  {L"", 2, false, SemiconductorKind::Diode},
    };
    for (const auto& c : cases) {
        SemiconductorKind kind = SemiconductorKind::Diode;
        EXPECT_EQ(SemiconductorKindOf(c.prefix, c.pins, kind), c.editable) << c.prefix << c.pins;
        // For a refused part only the return value counts. The kind in such rows is a filler and
        // is not compared.
        if (c.editable) {
            EXPECT_EQ(kind, c.kind) << c.prefix;
        }
    }
    // The match ignores case and depends on the kind: "pnp" suits a bipolar, yet "NPN" does not
    // suit a diode. A real model name such as JN1 is not a likeliest pick either.
    EXPECT_TRUE(ModelPickIsLikeliest(SemiconductorKind::Bipolar, L"pnp"));
    EXPECT_TRUE(ModelPickIsLikeliest(SemiconductorKind::Diode, L""));
    EXPECT_FALSE(ModelPickIsLikeliest(SemiconductorKind::Diode, L"NPN"));
    EXPECT_FALSE(ModelPickIsLikeliest(SemiconductorKind::Jfet, L"JN1"));
}

// Polarity comes from the first letter of the found model's polarity text, with its case kept: QP2
// on a QN part gives 'p' from "pnp", and MN1 gives 'N' from "N-chan". When no model is found, as
// with Q9 on a QP part, it falls back to the prefix's second letter, 'P'. Diodes give 0.
TEST_F(SemiconductorLists, EditorShowsTheModelsDataOrClearsIt) {
    // An empty fields list stands for a model that is not in the list, and the expected found flag
    // is derived from it.
    const struct {
        SemiconductorKind kind;
        const wchar_t* prefix;
        const wchar_t* value;
        const wchar_t* title;
        wchar_t polarity;
        std::vector<std::wstring> fields;
    } cases[] = {
        {SemiconductorKind::Diode, L"D", L"ds2", L"Edit Diode X1", 0, {L"Kelto", L"Schottky", L"40", L"1"}},
        {SemiconductorKind::Diode, L"D", L"DZ3", L"Edit Diode X1", 0, {L"Orvane", L"Zener", L"5.1", L"--"}},
        {SemiconductorKind::Diode, L"D", L"D", L"Edit Diode X1", 0, {}},
        {SemiconductorKind::Bipolar, L"QN", L"QP2", L"Edit Bipolar Transistor X1", L'p',
         {L"Kelto", L"pnp", L"60", L"0.5"}},
        {SemiconductorKind::Bipolar, L"QP", L"Q9", L"Edit Bipolar Transistor X1", L'P', {}},
        {SemiconductorKind::Bipolar, L"Q", L"QN3", L"Edit Bipolar Transistor X1", L'n', {L"Brisa", L"npn", L"40", L"--"}},
        {SemiconductorKind::Mosfet, L"MN", L"MN1", L"Edit MOSFET Transistor X1", L'N',
         {L"Orvane", L"N-chan", L"60", L"4.5", L"21"}},
        {SemiconductorKind::Jfet, L"JN", L"JP2", L"Edit JFET Transistor X1", L'p', {L"Kelto", L"pjf"}},
    };
    for (const auto& c : cases) {
        ModelPart part(c.prefix, L"X1", c.value);
        const SemiconductorEditorLoad load = LoadSemiconductorEditor(c.kind, &part.comp);
        EXPECT_EQ(load.title, c.title) << c.value;
        // The name stays as the part spells it: "ds2" finds DS2 but is not rewritten to the list's
        // spelling.
        EXPECT_EQ(load.name, c.value);
        EXPECT_EQ(load.found, !c.fields.empty()) << c.value;
        EXPECT_EQ(load.polarity, c.polarity) << c.value;
        EXPECT_EQ(load.fields, c.fields) << c.value;
    }
    // A PNP part found after a browser left the list holding only NPN models.
    EXPECT_EQ(ModelBrowserRows(SemiconductorKind::Bipolar, L'N').size(), 2u);
    // QP2 is not among the two NPN rows just asked for, so four fields here prove that the lookup
    // is not confined to the last browser filter.
    ModelPart pnp(L"QP", L"Q1", L"QP2");
    EXPECT_EQ(LoadSemiconductorEditor(SemiconductorKind::Bipolar, &pnp.comp).fields.size(), 4u);
}

TEST_F(SemiconductorLists, BrowserRowsCellsAndPolarity) {
    EXPECT_EQ(Names(ModelBrowserRows(SemiconductorKind::Bipolar, 0)), L"QN1 QP2 QN3");
    EXPECT_EQ(Names(ModelBrowserRows(SemiconductorKind::Bipolar, L'p')), L"QP2");
    EXPECT_EQ(Names(ModelBrowserRows(SemiconductorKind::Jfet, L'N')), L"JN1");
    EXPECT_EQ(Names(ModelBrowserRows(SemiconductorKind::Diode, L'P')), L"DA1 DS2 DZ3"); // diodes take no polarity
    const std::vector<ModelRow> mos = ModelBrowserRows(SemiconductorKind::Mosfet, 0);
    // The cell checks below index both rows, so a wrong count must end the test here.
    ASSERT_EQ(mos.size(), 2u);
    // Sort codes run against the column order: name is 6, maker 5, then 4, 3 and 2 for the
    // ratings. Polarity has code 0, and so does column 7, which lies past the last column and
    // gives empty cells.
    const struct {
        int column;
        const wchar_t* mn1;
        const wchar_t* mp2;
        int sortCode;
    } cells[] = {{0, L"MN1", L"MP2", 6}, {1, L"Orvane", L"Kelto", 5}, {2, L"N-chan", L"P-chan", 0},
                 {3, L"60", L"30", 4},   {4, L"4.5", L"--", 3},       {5, L"21", L"--", 2}, {7, L"", L"", 0}};
    for (const auto& c : cells) {
        EXPECT_EQ(ModelCell(SemiconductorKind::Mosfet, mos[0], c.column), c.mn1) << c.column;
        EXPECT_EQ(ModelCell(SemiconductorKind::Mosfet, mos[1], c.column), c.mp2) << c.column;
        EXPECT_EQ(ModelColumnSortCode(SemiconductorKind::Mosfet, c.column), c.sortCode) << c.column;
    }
    // Column 6 holds the whole model line, so it is compared with the row itself instead of a text
    // in the table.
    EXPECT_EQ(ModelCell(SemiconductorKind::Mosfet, mos[0], 6), mos[0].line);
    // The search ignores case and returns the row's index. An empty name matches nothing and gives
    // -1.
    EXPECT_EQ(FindModelRow(mos, L"mp2"), 1);
    EXPECT_EQ(FindModelRow(mos, L""), -1);
}

// Keys are listed with the most significant first, and a negative one sorts descending. Clicking
// the key already in front flips its sign; another key moves to the front while the rest keep
// their order and signs, so {-5, 1, 2, 3, 4} becomes {4, -5, 1, 2, 3} after code 4.
TEST_F(SemiconductorLists, HeaderClicksPromoteTheirKeys) {
    const SemiconductorKind bjt = SemiconductorKind::Bipolar;
    ResetModelSortKeys(bjt);
    EXPECT_EQ(ModelSortKeys(bjt), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ModelSortKeys(SemiconductorKind::Jfet), (std::vector<int>{1, 2, 3}));
    std::vector<ModelRow> rows = ModelBrowserRows(bjt, 0);
    const struct {
        int code;
        std::vector<int> keys;
        const wchar_t* order;
    } clicks[] = {
        {5, {5, 1, 2, 3, 4}, L"QN1 QN3 QP2"},  // by name
        {5, {-5, 1, 2, 3, 4}, L"QP2 QN3 QN1"}, // the direction flips
        {4, {4, -5, 1, 2, 3}, L"QN3 QP2 QN1"}, // by maker, then names descending
        {3, {3, 4, -5, 1, 2}, L"QN3 QN1 QP2"}, // by Vceo: 40 (Brisa, Orvane) before 60
    };
    for (const auto& c : clicks) {
        // ModelSortKeys gives access to the stored list itself, so promoting in place is what the
        // later calls and SortModelRows see.
        PromoteSortKey(ModelSortKeys(bjt), c.code);
        EXPECT_EQ(ModelSortKeys(bjt), c.keys) << c.code;
        SortModelRows(bjt, rows);
        EXPECT_EQ(Names(rows), c.order) << c.code;
    }
    ResetModelSortKeys(bjt);
    EXPECT_EQ(ModelSortKeys(bjt), (std::vector<int>{1, 2, 3, 4, 5}));
}

// An empty result means the symbol stays as it is. That covers types without a symbol of their
// own, a type whose symbol file is absent, a part that is not drawn with a library diode symbol,
// and a diode from another folder. A symbol named with the library's full path keeps that path in
// the result.
TEST(SemiconductorEditorRules, DiodeSymbolFollowsTheType) {
    ScratchFolder folder("diode_symbols_");
    const std::string symbol = "Version 4\nSymbolType CELL\nLINE Normal 0 0 0 64\nPIN 0 0 NONE 0\nPINATTR SpiceOrder 1\n"
                               "PIN 0 64 NONE 0\nPINATTR SpiceOrder 2\n";
    for (const char* name : {"diode.asy", "Schottky.asy", "zener.asy", "LED.asy", "res.asy"}) folder.Write(name, symbol);
    // The symbol path is a global, so it is saved here and must be restored at the end of the
    // test.
    const std::wstring savedPath = g_libSymPath;
    g_libSymPath = folder.path().wstring();
    const std::wstring lib = g_libSymPath + L"/";
    const struct {
        std::wstring symbol;
        const wchar_t* type;
        std::wstring result;
    } cases[] = {
        {L"diode", L"schottky", L"Schottky"}, {L"diode", L"Zener", L"zener"},
        {L"zener", L"led", L"LED"},           {L"Schottky", L"Rectifier", L"diode"},
        {L"LED", L"FastRecovery", L"diode"},  {L"zener", L"Switching", L"diode"},
        {L"diode", L"silicon", L""},          {L"diode", L"", L""},
        {L"diode", L"bridge", L""},           {L"diode", L"varactor", L""}, // no varactor symbol in this library
        {L"res", L"zener", L""},              {lib + L"diode", L"LED", lib + L"LED"},
        {L"mylib/diode", L"zener", L""},
    };
    for (const auto& c : cases) {
        ModelPart part(L"D", L"D1", L"X");
        // comp was zeroed when the part was built, so copying one character less than the buffer
        // holds keeps the terminator.
        std::wcsncpy(part.comp.symbolName, c.symbol.c_str(), kSymbolNameChars - 1);
        EXPECT_EQ(DiodeSymbolFor(&part.comp, c.type), c.result) << c.symbol << " " << c.type;
    }
    g_libSymPath = savedPath;
}

} // namespace
} // namespace tarvex
