// The part editors and model browsers over the library this program ships, as
// a first start installs it into a fresh data folder and start-up points the
// program at it: a model picked from the shipped list runs from the schematic,
// a transistor's browser offers only its symbol's polarity, and every shipped
// part database opens from some shipped symbol.
#include "dialogs/part_editors.h"
#include "dialogs/semiconductor_editors.h"
#include "documents/data/model_lists.h"
#include "frontend/base/start_up_state.h"
#include "frontend/install/library_installer.h"
#include "schematic/model/schematic_settings.h"
#include "tests/schematic/editor/schematic_window_fixture.h"
#include "tests/support/user_home_folder.h"
#include "tests/support/utf16_log.h"

#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

class ShippedLibraryTest : public SchematicWindowFixture {
protected:
    void SetUp() override {
        m_savedPaths = {g_appContentsPath, g_docFolder,  g_appSupportFolder, g_libFolder,
                        g_examplesFolder,  g_libSubPath, g_libCmpPath,       g_libSymPath};
        m_savedFiles = g_standardFilePaths;
        m_savedLists = {BjtModelList().Path(), DiodeModelList().Path(), JfetModelList().Path(),
                        MosfetModelList().Path()};
        // What a first start does in a fresh home: the folders, the bundled
        // library installed, the schematic model pointed at it.
        SetStartUpFolders();
        const InstallOutcome installed =
            InstallBundledLibrary(std::filesystem::path(TARVEX_BUNDLE_DIR), PathFromWide(g_appSupportFolder));
        ASSERT_TRUE(installed.ok) << (installed.messages.empty() ? "" : installed.messages[0]);
        ClearSymbolTable();
        GetSymbolLibraryNames(1);
        SetSchematicModelFromStartUp(g_interfaceVars);
        // The model lists read the standard files of start-up when they have no file of their own.
        ForEachList([](auto& list) {
            list.SetPath(L"");
            list.ResetModelList();
        });
    }
    void TearDown() override {
        std::size_t i = 0;
        ForEachList([&](auto& list) {
            list.SetPath(m_savedLists[i++]);
            list.ResetModelList();
        });
        g_standardFilePaths = m_savedFiles;
        std::wstring* paths[] = {&g_appContentsPath, &g_docFolder,  &g_appSupportFolder, &g_libFolder,
                                 &g_examplesFolder,  &g_libSubPath, &g_libCmpPath,       &g_libSymPath};
        for (std::size_t k = 0; k < m_savedPaths.size(); ++k)
            *paths[k] = m_savedPaths[k];
    }
    template <class F> static void ForEachList(F&& f) {
        f(BjtModelList());
        f(DiodeModelList());
        f(JfetModelList());
        f(MosfetModelList());
    }

    // A sheet of the given symbol instances, written into the scratch folder and opened.
    SchematicDocument* OpenSheet(const char* name, const std::string& body) {
        return OpenText(name, "Version 4\nSHEET 1 1600 1200\n" + body);
    }
    // The browser of the editor open on the document, opened with its pick button.
    static QDialog* PickedBrowser(SchematicDocument* document) {
        auto* editor = dynamic_cast<PartEditor*>(document->OpenEditor());
        if (!editor) return nullptr;
        QTest::mouseClick(editor->m_PickNewButton, Qt::LeftButton);
        QDialog* browser = nullptr;
        SpinEventsUntil(
            [&] {
                for (QDialog* shown : editor->findChildren<QDialog*>())
                    if (shown->isVisible() &&
                        (dynamic_cast<PartBrowser*>(shown) || dynamic_cast<ModelBrowser*>(shown)))
                        browser = shown;
                return browser != nullptr;
            },
            10);
        return browser;
    }
    static void Cancel(QDialog* sheet) {
        if (auto* cancel =
                sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"), Qt::FindDirectChildrenOnly))
            cancel->click();
    }

    UserHomeFolder home;

private:
    std::array<std::wstring, 8> m_savedPaths;
    std::array<std::wstring, 8> m_savedFiles;
    std::array<std::wstring, 4> m_savedLists;
};

// The first letter of a model's polarity text (npn, P-chan ...), upper case.
wchar_t PolarityLetter(const ModelRow& row) {
    return row.polarity.empty() ? 0 : static_cast<wchar_t>(std::towupper(row.polarity[0]));
}

// A common-emitter transistor biased from two sources: 0.65 V on the base, 5 V on the collector.
constexpr const char* kBiasedTransistor = "FLAG 96 0 in\nFLAG 160 -48 c\nFLAG 160 48 0\n"
                                          "SYMBOL npn 96 -48 R0\nSYMATTR InstName Q1\n"
                                          "FLAG -96 0 in\nFLAG -96 96 0\nSYMBOL voltage -96 0 R0\n"
                                          "SYMATTR InstName V1\nSYMATTR Value 0.65\n"
                                          "FLAG -224 0 c\nFLAG -224 96 0\nSYMBOL voltage -224 0 R0\n"
                                          "SYMATTR InstName V2\nSYMATTR Value 5\n"
                                          "TEXT 0 200 Left 2 !.op\n";

TEST_F(ShippedLibraryTest, AModelPickedFromTheShippedListRunsFromTheSchematic) {
    SchematicDocument* document = OpenSheet("amp.asc", kBiasedTransistor);
    ASSERT_NE(document, nullptr);
    auto* editor = RightClick<SemiconductorEditor>(document, 0);
    ASSERT_NE(editor, nullptr);
    auto* browser = dynamic_cast<ModelBrowser*>(PickedBrowser(document));
    ASSERT_NE(browser, nullptr);
    const QList<QTableWidgetItem*> found =
        browser->m_tableView->findItems(QStringLiteral("TVN1"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    browser->m_tableView->selectRow(found.front()->row());
    QTest::mouseClick(browser->m_OKbutton, Qt::LeftButton);
    ASSERT_EQ(document->OpenEditor(), nullptr);
    EXPECT_STREQ(GetCompAttribute(&document->Sheet()->comp[0], kAttrValue), L"TVN1");

    Trigger(document, "runAction");
    ASSERT_TRUE(SpinEventsUntilRunEnds(60));
    const std::wstring netlist = ReadUtf16File(folder.path() / "amp.net");
    EXPECT_NE(netlist.find(L"Q1 c in 0 0 TVN1\n"), std::wstring::npos)
        << QString::fromStdWString(netlist).toStdString();
    // The model's file is the installed one, named as start-up named it.
    EXPECT_NE(netlist.find(L".lib " + g_standardFilePaths[kStandardBjt] + L"\n"), std::wstring::npos)
        << QString::fromStdWString(netlist).toStdString();
    EXPECT_EQ(document->StatusText(), L"Simulation done: amp.raw");
    EXPECT_TRUE(alerts.empty()) << QString::fromStdWString(alerts.empty() ? L"" : alerts[0]).toStdString();
    // TVN1 (Is=10f Bf=200 Vaf=80 Br=4 Rb=20 Rc=1 Re=0.2) at Vbe = 0.65 V, Vce = 5 V, 27 °C:
    // the Gummel-Poon equations solved by hand with the drops in Rb, Rc and Re give
    // Ic = 0.856641 mA (ngspice 0.856648 mA; tests/app/data/picked_model); the
    // default NPN (Is=0.1f) would carry a hundredth of it.
    const std::wstring log = ReadUtf16File(folder.path() / "amp.log");
    EXPECT_NEAR(LoggedValue(log, L"Ic(q1)"), 0.856641e-3, 0.856641e-3 * 1e-4)
        << QString::fromStdWString(log).toStdString();
}

// The browser of a transistor offers the models of its symbol's polarity alone;
// the other polarity's models are in the shipped list all the same.
TEST_F(ShippedLibraryTest, ModelBrowsersOfferOnlyTheSymbolsPolarity) {
    const struct {
        const char* symbol;
        SemiconductorKind kind;
        wchar_t polarity; // first letter of the rows' polarity text
    } cases[] = {
        {"npn", SemiconductorKind::Bipolar, L'N'}, {"pnp", SemiconductorKind::Bipolar, L'P'},
        {"njf", SemiconductorKind::Jfet, L'N'},    {"pjf", SemiconductorKind::Jfet, L'P'},
        {"nmos", SemiconductorKind::Mosfet, L'N'}, {"pmos", SemiconductorKind::Mosfet, L'P'},
    };
    std::string sheet;
    int x = 0;
    for (const auto& c : cases) {
        sheet += "SYMBOL " + std::string(c.symbol) + " " + std::to_string(x) + " 0 R0\n";
        x += 192;
    }
    SchematicDocument* document = OpenSheet("polarities.asc", sheet);
    ASSERT_NE(document, nullptr);
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.symbol);
        auto* editor = RightClick<SemiconductorEditor>(document, i);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->m_kind, c.kind);
        auto* browser = dynamic_cast<ModelBrowser*>(PickedBrowser(document));
        ASSERT_NE(browser, nullptr);
        ASSERT_FALSE(browser->m_rows.empty());
        EXPECT_EQ(browser->m_tableView->rowCount(), static_cast<int>(browser->m_rows.size()));
        for (const ModelRow& row : browser->m_rows)
            EXPECT_EQ(PolarityLetter(row), c.polarity) << QString::fromStdWString(row.name).toStdString();
        Cancel(browser);
        Cancel(editor);
        ASSERT_EQ(document->OpenEditor(), nullptr);
        bool otherShipped = false;
        for (const ModelRow& row : ModelBrowserRows(c.kind, 0))
            otherShipped = otherShipped || PolarityLetter(row) != c.polarity;
        EXPECT_TRUE(otherShipped);
    }
}

// A right click on each shipped symbol opens its editor; the editors' browsers
// together read every part database the library ships, each with parts in it.
TEST_F(ShippedLibraryTest, EveryShippedDatabaseOpensFromAShippedSymbol) {
    std::vector<std::string> symbols;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromWide(g_libSymPath)))
        if (entry.path().extension() == ".asy") symbols.push_back(entry.path().stem().string());
    std::sort(symbols.begin(), symbols.end());
    std::string sheet;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        sheet += "SYMBOL " + symbols[i] + " " + std::to_string(i % 8 * 192) + " " +
                 std::to_string(i / 8 * 192) + " R0\n";
    SchematicDocument* document = OpenSheet("library.asc", sheet);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Sheet()->nComps, symbols.size());

    std::map<std::wstring, std::string> reachedFrom; // database file -> a symbol that reaches it
    for (std::uint32_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(symbols[i]);
        RightClick<QDialog>(document, i);
        QDialog* editor = document->OpenEditor();
        ASSERT_NE(editor, nullptr);
        if (!dynamic_cast<PartEditor*>(editor)) {
            Cancel(editor);
            if (document->OpenEditor()) document->OpenEditor()->reject();
            continue;
        }
        QDialog* browser = PickedBrowser(document);
        ASSERT_NE(browser, nullptr);
        StandardFile file = kStandardBjt;
        if (auto* models = dynamic_cast<ModelBrowser*>(browser)) {
            EXPECT_FALSE(models->m_rows.empty());
            const StandardFile files[] = {kStandardDio, kStandardBjt, kStandardMos, kStandardJft};
            file = files[static_cast<std::size_t>(models->m_kind)];
        } else {
            auto* parts = dynamic_cast<PartBrowser*>(browser);
            EXPECT_GT(parts->m_records, 0u);
            file = dynamic_cast<SelectBead*>(browser)        ? kStandardBead
                   : dynamic_cast<SelectInductor*>(browser)  ? kStandardInd
                   : dynamic_cast<SelectCapacitor*>(browser) ? kStandardCap
                                                             : kStandardRes;
        }
        reachedFrom.emplace(PathFromWide(g_standardFilePaths[file]).filename().wstring(), symbols[i]);
        Cancel(browser);
        Cancel(editor);
        ASSERT_EQ(document->OpenEditor(), nullptr);
    }
    std::set<std::wstring> reached;
    for (const auto& [database, symbol] : reachedFrom)
        reached.insert(database);
    std::set<std::wstring> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromWide(g_libCmpPath)))
        if (entry.path().stem() == "standard") shipped.insert(entry.path().filename().wstring());
    EXPECT_EQ(shipped.size(), 8u);
    EXPECT_EQ(reached, shipped);
    EXPECT_EQ(reachedFrom[L"standard.bead"], "bead");
}

} // namespace
} // namespace tarvex::test_support
