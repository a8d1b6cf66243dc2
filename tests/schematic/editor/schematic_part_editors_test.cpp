// The editors a right click opens on a capacitor, an inductor, a resistor and
// a ferrite bead, driven as a user would: each picks a part from its browser
// over a database written for the test, the component's netlist line carries
// the part, and the run after the edits uses the new values.
#include "dialogs/part_editors.h"
#include "dialogs/semiconductor_editors.h"
#include "dialogs/sheet_editors.h"
#include "dialogs/source_editors.h"
#include "documents/data/component_archive.h"
#include "documents/data/model_lists.h"
#include "documents/data/part_attributes.h"
#include "frontend/base/start_up_state.h"
#include "schematic/model/schematic_geometry.h"
#include "tests/documents/data/component_rows.h"
#include "tests/schematic/editor/schematic_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QComboBox>
#include <QHeaderView>

#include <array>

namespace tarvex::test_support {
namespace {

// Each test gets its own small part databases: SetUp writes four archives into the fixture's
// folder and puts their paths into slots 4 to 7 of g_standardFilePaths, which the pick buttons'
// browsers then list. The static helpers drive an editor through its widgets, so a test states
// only clicks, typed text and the expected attributes.
class PartEditorsScreenshot : public SchematicWindowFixture {
protected:
    // The paths are saved before the first Database call, because that call already overwrites a
    // slot. The rows hold plain numbers in each column's own unit, which the tests meet again with
    // SI suffixes: capacitance 10.00 comes back as 10µ, a series resistance of 0.0050 as 5m and a
    // series inductance of 1 as 1n.
    void SetUp() override {
        m_saved = g_standardFilePaths;
        // PickFirstRow takes row 0, so the expected strings depend on the KC-31X106 row being
        // listed first. The tantalum row only gives the browser a second entry.
        Database(4, "standard.cap", ComponentKind::Capacitor,
                 {MakeRow({{kCapMfg, L"Korvane"}, {kCapPN, L"KC-31X106"}, {kCapType, L"X7R"}, {kCapC, L"10.00"},
                           {kCapVoltage, L"63.0"}, {kCapIrms, L"1.000"}, {kCapRser, L"0.0050"}, {kCapLser, L"1"}}),
                  MakeRow({{kCapMfg, L"Ostrik"}, {kCapPN, L"OT-491"}, {kCapType, L"Tantalum"}, {kCapC, L"47.00"},
                           {kCapVoltage, L"16.0"}, {kCapIrms, L"0.500"}, {kCapRser, L"0.5000"}, {kCapLser, L"2"}})});
        Database(5, "standard.ind", ComponentKind::Inductor,
                 {MakeRow({{kIndL, L"10.000"}, {kIndMfg, L"Pellam"}, {kIndPN, L"PL-4040"}, {kIndIpk, L"2.000"},
                           {kIndRser, L"0.050000"}, {kIndRpar, L"5000"}, {kIndCpar, L"3.000"}})});
        // The bead database is encoded with the inductor kind and the inductor columns; only its
        // slot sets it apart from the one above. A change to the inductor columns therefore
        // touches both.
        Database(6, "standard.bead", ComponentKind::Inductor,
                 {MakeRow({{kIndL, L"1.000"}, {kIndMfg, L"Virex"}, {kIndPN, L"VX-2792"}, {kIndIpk, L"0.500"},
                           {kIndRser, L"0.100000"}, {kIndRpar, L"600"}, {kIndCpar, L"1.000"}})});
        Database(7, "standard.res", ComponentKind::Resistor,
                 {MakeRow({{kResMfg, L"Quorin"}, {kResPN, L"QR-0603"}, {kResR, L"1200.0"}, {kResTolerance, L"1.00"},
                           {kResPower, L"0.100"}})});
    }
    // The array is global, so without this the next test would look for its parts in files of this
    // test's folder. All slots are put back at once, whichever of them Database changed.
    void TearDown() override { g_standardFilePaths = m_saved; }

    // Encodes the rows, writes them to the folder and publishes the path in the given slot. The
    // slot must be below 8, the size of the saved array, and nothing checks the index here.
    void Database(std::size_t slot, const char* name, ComponentKind kind, const ComponentRows& rows) {
        const std::filesystem::path path = folder.path() / name;
        const std::vector<unsigned char> bytes = EncodeComponentArchive(kind, rows);
        // Binary mode keeps the archive's bytes unchanged where text mode would translate line
        // ends. The stream is a temporary that closes at the end of this statement, so the whole
        // file is on disk before its path is published below.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        g_standardFilePaths[slot] = path.wstring();
    }

    // The editor's browser opened by its pick button, its first row picked with OK.
    static void PickFirstRow(PartEditor* editor, const char* shot) {
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // and then fails on its own checks of the attributes. OK in the browser accepts the editor
        // as well: the capacitor test finds no open editor straight after the pick.
        QTest::mouseClick(editor->m_PickNewButton, Qt::LeftButton);
        auto* browser = editor->findChild<PartBrowser*>();
        ASSERT_NE(browser, nullptr);
        // The browser has to be on screen before its table is used and its screenshot taken, so
        // events are handled until it shows or the wait runs out.
        ASSERT_TRUE(SpinEventsUntil([&] { return browser->isVisible(); }, 10));
        ASSERT_GT(browser->m_tableView->rowCount(), 0);
        browser->m_tableView->selectRow(0);
        GrabWindowScreenshot(browser, shot);
        QTest::mouseClick(browser->m_OKbutton, Qt::LeftButton);
    }
    // The field a part or source editor takes its value in; null for other sheets.
    static QLineEdit* ValueField(QDialog* editor) {
        // The sheets' editors are told apart by type, since callers hold only a QDialog. The
        // ferrite bead has no cast of its own, yet a test sends L2's editor through here and
        // requires a field, so that editor must match one of these types.
        if (auto* resistor = dynamic_cast<ResistorEditor*>(editor)) return resistor->textR;
        if (auto* capacitor = dynamic_cast<CapacitorEditor*>(editor)) return capacitor->textC;
        if (auto* inductor = dynamic_cast<InductorEditor*>(editor)) return inductor->textL;
        if (auto* source = dynamic_cast<IndepSourceEditor*>(editor)) return source->textDCvalue;
        return nullptr;
    }
    // Turns the null that stands for an absent attribute into an empty string, so that results
    // compare directly with literals. An absent and an empty attribute look the same through it.
    static std::wstring Attr(const sComp& comp, std::int32_t id) {
        const wchar_t* text = GetCompAttribute(&comp, id);
        return text ? text : L"";
    }

private:
    // Holds all the paths as they were before SetUp. Its size has to match that of
    // g_standardFilePaths for the two assignments to compile.
    std::array<std::wstring, 8> m_saved;
};

// One sheet goes through all four passive editors and is then run, so the final netlist shows the
// sum of the edits. Components are addressed by their order in the text: V1 is 0, C1 1, L1 2, R1
// 3, the bead L2 4 and R2 5. Reordering the SYMBOL lines means changing each index below.
TEST_F(PartEditorsScreenshot, PassivePartsPickedFromTheirBrowsersReachTheNetlistAndTheRun) {
    // The flags stand on the symbols' pins, so no wires are needed: those at (304,0) and (304,96)
    // make R1 run from a to 0. L1 feeds node a and L2 node b, which gives each inductor a resistor
    // to ground as its load.
    SchematicDocument* document = OpenText(
        "parts.asc", "Version 4\nSHEET 1 880 680\n"
                     "FLAG 0 0 in\nFLAG 0 96 0\nFLAG 112 0 in\nFLAG 112 64 0\n"
                     "FLAG 208 0 in\nFLAG 208 96 a\nFLAG 304 0 a\nFLAG 304 96 0\n"
                     "FLAG 400 0 in\nFLAG 400 96 b\nFLAG 496 0 b\nFLAG 496 96 0\n"
                     "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 1\n"
                     "SYMBOL cap 96 0 R0\nSYMATTR InstName C1\nSYMATTR Value 10u\nSYMATTR SpiceLine V=50\n"
                     "SYMBOL ind 192 0 R0\nSYMATTR InstName L1\nSYMATTR Value 22u\n"
                     "SYMBOL res 288 0 R0\nSYMATTR InstName R1\nSYMATTR Value 1K\nSYMATTR SpiceLine tol=5\n"
                     "SYMBOL ind 384 0 R0\nSYMATTR InstName L2\nSYMATTR Prefix L_Ferrite_Bead\nSYMATTR Value 1u\n"
                     "SYMBOL res 480 0 R0\nSYMATTR InstName R2\nSYMATTR Value 1\n"
                     "TEXT 0 200 Left 2 !.op\n");
    ASSERT_NE(document, nullptr);
    // The same pointer is read through the edits that follow, but it is fetched again after the
    // undo and redo further down instead of being taken to outlive them.
    const sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 6u);

    // OK with nothing changed leaves no undo step.
    auto* resistor = RightClick<ResistorEditor>(document, 3);
    ASSERT_NE(resistor, nullptr);
    EXPECT_EQ(resistor->textR->text(), QStringLiteral("1K"));
    // The field still holds the sheet's own 1K. If OK wrote the value back in some other form, or
    // recorded a step without comparing, the two checks below would fail.
    QTest::mouseClick(resistor->m_OKbutton, Qt::LeftButton);
    EXPECT_FALSE(document->History().CanUndo());
    EXPECT_FALSE(document->IsEdited());

    // The capacitor takes the part's value, parasitics and identity and keeps its own rating.
    auto* capacitor = RightClick<CapacitorEditor>(document, 1);
    ASSERT_NE(capacitor, nullptr);
    EXPECT_EQ(capacitor->title->text(), QStringLiteral("Edit Capacitor C1"));
    GrabWindowScreenshot(capacitor, "part_editor_capacitor");
    PickFirstRow(capacitor, "part_browser_capacitor");
    EXPECT_EQ(document->OpenEditor(), nullptr);
    // The row's 10.00 is written with the micro sign and no unit letter, replacing the 10u of the
    // file. Both mean the same size, so it is the spelling that shows the pick was written.
    EXPECT_EQ(Attr(sheet->comp[1], kAttrValue), L"10\u00B5");
    // The row also holds a voltage of 63.0 and a ripple current of 1.000. Neither appears: V=50
    // from the sheet stays first, and only Rser, Lser and the quoted identity are added after it.
    EXPECT_EQ(Attr(sheet->comp[1], kAttrSpiceLine),
              L"V=50 Rser=5m Lser=1n mfg=\"Korvane\" pn=\"KC-31X106\" type=\"X7R\"");
    EXPECT_TRUE(document->History().CanUndo());

    auto* inductor = RightClick<InductorEditor>(document, 2);
    ASSERT_NE(inductor, nullptr);
    // A plain inductor offers the phase dot. The winding test further down covers the other case,
    // where a K directive names the inductor and the box is disabled.
    EXPECT_TRUE(inductor->showPhasing->isVisible());
    PickFirstRow(inductor, "part_browser_inductor");
    EXPECT_EQ(Attr(sheet->comp[2], kAttrValue), L"10\u00B5");
    // Each number is rescaled from its column: 2.000 to 2, 0.050000 to 50m, 5000 to 5K and 3.000
    // to 3p. L1 had no SpiceLine before, so the line holds nothing but the part's pairs.
    EXPECT_EQ(Attr(sheet->comp[2], kAttrSpiceLine),
              L"Ipk=2 Rser=50m Rpar=5K Cpar=3p mfg=\"Pellam\" pn=\"PL-4040\"");

    // The phase dot alone is a change: the inductor is drawn with the dotted symbol.
    inductor = RightClick<InductorEditor>(document, 2);
    ASSERT_NE(inductor, nullptr);
    // No text field is touched here, so OK has to compare the box as well as the fields. The dot
    // is stored as a change of symbol from ind to ind2, not as an attribute.
    inductor->showPhasing->setChecked(true);
    QTest::mouseClick(inductor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(std::wstring(sheet->comp[2].symbolName), L"ind2");

    // A part number typed alone is an edit of the part: written, and undone in one step.
    inductor = RightClick<InductorEditor>(document, 2);
    ASSERT_NE(inductor, nullptr);
    // Selecting everything first makes the typed number replace PL-4040; otherwise the keys would
    // be added to the old text.
    inductor->textPN->selectAll();
    QTest::keyClicks(inductor->textPN, QStringLiteral("PL-5050"));
    QTest::mouseClick(inductor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(Attr(sheet->comp[2], kAttrSpiceLine),
              L"Ipk=2 Rser=50m Rpar=5K Cpar=3p mfg=\"Pellam\" pn=\"PL-5050\"");
    ASSERT_TRUE(document->History().CanUndo());
    // One undo must take back the part number alone. The expected line still has the values of the
    // browser pick, so the pick and the later number are separate steps.
    Trigger(document, "undoAction");
    EXPECT_EQ(Attr(document->Sheet()->comp[2], kAttrSpiceLine),
              L"Ipk=2 Rser=50m Rpar=5K Cpar=3p mfg=\"Pellam\" pn=\"PL-4040\"");
    // The redo puts PL-5050 back. The netlist check for L1 at the end stops after Cpar=3p, so it
    // does not depend on which number is in force.
    Trigger(document, "redoAction");
    sheet = document->Sheet();

    // A resistor pick changes the value and keeps the pairs it does not set.
    resistor = RightClick<ResistorEditor>(document, 3);
    ASSERT_NE(resistor, nullptr);
    PickFirstRow(resistor, "part_browser_resistor");
    EXPECT_EQ(Attr(sheet->comp[3], kAttrValue), L"1.2K");
    // The picked row has a tolerance of 1.00 and a power of 0.100, yet the line stays as the sheet
    // had it. For a resistor the pick sets the value only, 1200.0 becoming 1.2K.
    EXPECT_EQ(Attr(sheet->comp[3], kAttrSpiceLine), L"tol=5");

    // The bead shows its impedance at 100 MHz as the fields change.
    auto* bead = RightClick<BeadEditor>(document, 4);
    ASSERT_NE(bead, nullptr);
    EXPECT_EQ(bead->title->text(), QStringLiteral("Edit Bead L2"));
    // setText emits textChanged but not textEdited, so the impedance shown must follow the first
    // of these signals to pass the checks below.
    bead->textRpar->setText(QStringLiteral("600"));
    bead->textCpar->setText(QStringLiteral("1p"));
    // The expected text comes from the same two functions, so this checks the wiring of the
    // fields, not the formula: 600 and 1e-12 are the texts just set, and 1e-6 is the 1u that L2
    // has on the sheet.
    EXPECT_EQ(bead->Z100Mhz->text().toStdWString(), FormatSINumber(BeadImpedanceAt100MHz(0, 600, 1e-12, 1e-6)));
    // This number is independent of the program: 1u and 1p resonate at 1/(2π·√(1e-6·1e-12)), which
    // is 1/(2π·1e-9) or about 159.15 MHz, shown as 159.
    EXPECT_EQ(bead->FreqZmax->text(), QStringLiteral("159"));
    GrabWindowScreenshot(bead, "part_editor_bead");
    PickFirstRow(bead, "part_browser_bead");
    // The pick overwrites the two fields typed before it, but the row holds the same 600 and 1p.
    // What shows that the row arrived is Ipk, Rser and the identity, which were not typed.
    EXPECT_EQ(Attr(sheet->comp[4], kAttrSpiceLine), L"Ipk=500m Rser=100m Rpar=600 Cpar=1p mfg=\"Virex\" pn=\"VX-2792\"");

    Screenshot(document, "part_editors_sheet");
    Trigger(document, "runAction");
    // The netlist is read only after the run has ended, so that the file is complete. It lies
    // beside the sheet and takes its name from parts.asc.
    ASSERT_TRUE(SpinEventsUntilRunEnds(60));
    const std::wstring netlist = ReadUtf16File(folder.path() / "parts.net");
    // The lines are looked for as substrings, so a line may go on after the expected text. Here C1
    // is matched down to its type, while the inductors are matched only as far as Cpar.
    EXPECT_NE(netlist.find(L"C1 in 0 10\u00B5 V=50 Rser=5m Lser=1n mfg=\"Korvane\" pn=\"KC-31X106\" type=\"X7R\""),
              std::wstring::npos)
        << netlist;
    EXPECT_NE(netlist.find(L"R1 a 0 1.2K tol=5"), std::wstring::npos) << netlist;
    EXPECT_NE(netlist.find(L"L2 in b 1\u00B5 Ipk=500m Rser=100m Rpar=600 Cpar=1p"), std::wstring::npos) << netlist;
    EXPECT_NE(netlist.find(L"L1 in a 10\u00B5 Ipk=2 Rser=50m Rpar=5K Cpar=3p"), std::wstring::npos) << netlist;
    EXPECT_EQ(document->StatusText(), L"Simulation done: parts.raw");
    // An alert during the run would not by itself stop the test, so the fixture's list is checked
    // at the end. Its first text is printed on failure, and the empty case is handled because the
    // message must not index an empty list.
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());
}

// Each value editor opens, also when shown again, with the keyboard in its value
// field and the value selected: what is typed replaces it, and Return is OK.
TEST_F(PartEditorsScreenshot, ValueEditorsOpenWithTheKeyboardInTheirValueField) {
    SchematicDocument* document = OpenText(
        "values.asc",
        "Version 4\nSHEET 1 880 680\nFLAG 0 0 in\n"
        "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 1\n"
        "SYMBOL res 96 0 R0\nSYMATTR InstName R1\nSYMATTR Value 1K\n"
        "SYMBOL cap 192 0 R0\nSYMATTR InstName C1\nSYMATTR Value 10u\n"
        "SYMBOL ind 288 0 R0\nSYMATTR InstName L1\nSYMATTR Value 22u\n"
        "SYMBOL ind 384 0 R0\nSYMATTR InstName L2\nSYMATTR Prefix L_Ferrite_Bead\nSYMATTR Value 1u\n");
    ASSERT_NE(document, nullptr);
    const sSchematic* sheet = document->Sheet();
    // Each part is edited twice, which covers the first opening and a later one. The second text
    // also tests the selection: if R1's field opened without it, 47 would be added to the 4.7k
    // already there instead of replacing it.
    const struct {
        std::uint32_t comp;
        const char* typed[2];
        const wchar_t* value;
    } cases[] = {
        {0, {"2", "3"}, L"3"}, {1, {"4.7k", "47"}, L"47"}, {2, {"1u", "2.2n"}, L"2.2n"},
        {3, {"1m", "47u"}, L"47u"}, {4, {"2u", "3u"}, L"3u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(GetCompInstName(&sheet->comp[c.comp])).toStdString());
        for (const char* typed : c.typed) {
            // The plain Click is used because the editor's type differs from case to case;
            // ValueField then finds the right field from the dialog.
            Click(document->View(), BodyCentre(sheet->comp[c.comp]), Qt::RightButton);
            QDialog* editor = document->OpenEditor();
            ASSERT_NE(editor, nullptr);
            // QApplication::focusWidget gives a widget only while one of the application's windows
            // is active, so the focus checks have to wait for this.
            ASSERT_TRUE(SpinEventsUntil([&] { return editor->isActiveWindow(); }, 2));
            QLineEdit* field = ValueField(editor);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            // The keys go to whatever has the focus, not to the field itself, so an editor that
            // opens with the focus elsewhere fails on the value too. Return goes the same way and
            // must reach OK without a click.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The next pass right clicks the sheet again, so the editor has to be gone from the
            // screen first.
            ASSERT_TRUE(SpinEventsUntil([&] { return !editor->isVisible(); }, 2));
        }
        EXPECT_EQ(Attr(sheet->comp[c.comp], kAttrValue), c.value);
    }
    // The net name editor does the same for a label's name.
    Click(document->View(), {0, 0}, Qt::RightButton);
    auto* label = dynamic_cast<NetNameEditor*>(document->OpenEditor());
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return label->isActiveWindow(); }, 2));
    EXPECT_EQ(QApplication::focusWidget(), label->textField);
    EXPECT_EQ(label->textField->selectedText(), QStringLiteral("in"));
}

// A value cleared in an editor leaves the netlist the symbol's value: the part
// shows that value again, so that the sheet says what runs, and the file keeps none.
TEST_F(PartEditorsScreenshot, AClearedValueShowsTheSymbolsValueThatTheNetlistRuns) {
    // The path is kept because the same file is opened, saved over and read back as bytes at the
    // end.
    const std::filesystem::path path = folder.path() / "cleared.asc";
    std::ofstream(path) << "Version 4\nSHEET 1 880 680\nFLAG 0 0 in\nFLAG 0 96 0\n"
                           "FLAG 96 0 in\nFLAG 96 96 0\nFLAG 192 0 in\nFLAG 192 64 0\nFLAG 288 0 in\nFLAG 288 96 0\n"
                           "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 1\n"
                           "SYMBOL res 80 0 R0\nSYMATTR InstName R1\nSYMATTR Value 4.7k\n"
                           "SYMBOL cap 176 0 R0\nSYMATTR InstName C1\nSYMATTR Value 10n\n"
                           "SYMBOL ind 272 0 R0\nSYMATTR InstName L1\nSYMATTR Value 22u\n"
                           "TEXT 0 200 Left 2 !.op\n";
    SchematicDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    const sSchematic* sheet = document->Sheet();
    // The sheet's values 4.7k, 10n and 22u differ from the symbols' 1k, 1u and 1m, so a value that
    // was not cleared cannot pass for the symbol's. Each netlist line ends in a line break, which
    // shows that nothing follows the value.
    const struct {
        std::uint32_t comp;
        const wchar_t* symbolValue;
        const wchar_t* line;
    } cases[] = {{1, L"1k", L"R1 in 0 1k\n"}, {2, L"1u", L"C1 in 0 1u\n"}, {3, L"1m", L"L1 in 0 1m\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(GetCompInstName(&sheet->comp[c.comp])).toStdString());
        Click(document->View(), BodyCentre(sheet->comp[c.comp]), Qt::RightButton);
        QDialog* editor = document->OpenEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(ValueField(editor), nullptr);
        ValueField(editor)->clear();
        // The editor is known only as a QDialog here, so the button is found by its object name
        // instead of through a member of the concrete editor.
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        ASSERT_EQ(document->OpenEditor(), nullptr);
        EXPECT_EQ(Attr(sheet->comp[c.comp], kAttrValue), c.symbolValue);
        bool shown = false;
        // The attribute alone would not show that the value is drawn, so the texts placed around
        // the part are searched for it as well.
        for (const PlacedText& text : ComponentTexts(sheet->comp[c.comp])) shown = shown || text.text == c.symbolValue;
        EXPECT_TRUE(shown) << "the sheet does not show the value the netlist takes";
    }
    // The netlist is written from the edited sheet in memory, before any save, and read back only
    // after the call has returned 0. The lambda keeps both steps in the initialiser, so the string
    // can be const.
    const std::wstring netlist = [&] {
        EXPECT_EQ(document->OnSpiceNetlist(), 0);
        return ReadUtf16File(document->NetlistPath());
    }();
    for (const auto& c : cases)
        EXPECT_NE(netlist.find(c.line), std::wstring::npos) << QString::fromStdWString(netlist).toStdString();
    ASSERT_TRUE(document->SaveAs(path));
    const std::string saved = FileBytes(path);
    // The saved file must hold neither the old values nor an empty Value line. Reading the file,
    // not the sheet, matters: the sheet reports the symbol's value, which would hide what was
    // written.
    for (const char* gone : {"4.7k", "10n", "22u", "SYMATTR Value \"\""})
        EXPECT_EQ(saved.find(gone), std::string::npos) << saved;
}

// The K1 directive names L1, and that alone turns the inductor's editor into that of a winding. L2
// does not exist on the sheet and is not needed for it.
TEST_F(PartEditorsScreenshot, TransformerWindingHasNoPartIdentityOrPhaseDot) {
    SchematicDocument* document =
        OpenText("winding.asc",
                 "Version 4\nSHEET 1 880 680\nSYMBOL ind 0 0 R0\nSYMATTR InstName L1\nSYMATTR Value 1m\n"
                 "TEXT 0 200 Left 2 !K1 L1 L2 1\n");
    ASSERT_NE(document, nullptr);
    auto* inductor = RightClick<InductorEditor>(document, 0);
    ASSERT_NE(inductor, nullptr);
    EXPECT_EQ(inductor->title->text(), QStringLiteral("Edit Transformer winding L1"));
    EXPECT_EQ(inductor->textLabelRser->text(), QStringLiteral("Series Resistance:[\u03A9]:"));
    // isHidden asks about this widget's own state, while isVisible would also be false if the
    // dialog itself were not shown.
    EXPECT_TRUE(inductor->textDefaultRser->isHidden());
    // The list's type is spelled out because the four pointers have different classes, from which
    // no common element type could be deduced.
    for (QWidget* disabled : std::initializer_list<QWidget*>{inductor->textMfg, inductor->textPN,
                                                             inductor->m_PickNewButton, inductor->showPhasing})
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    // Identity typed alone is no change of a winding.
    inductor->textMfg->setText(QStringLiteral("Acme"));
    // A disabled field refuses the user's keys but still takes setText, so the maker's text really
    // is in the field when OK is clicked. OK must leave it out of its comparison for a winding.
    QTest::mouseClick(inductor->m_OKbutton, Qt::LeftButton);
    EXPECT_FALSE(document->History().CanUndo());
}

// Covers two checks on names made at OK: a label that reads as a bus is asked about before it is
// accepted, and an instance name with a stray colon is refused with the editor left open.
TEST_F(PartEditorsScreenshot, BusLabelIsAskedForAndTheGenericEditorChecksTheInstanceName) {
    SchematicDocument* document =
        OpenText("labels.asc", "Version 4\nSHEET 1 880 680\nFLAG 0 0 in\nFLAG 0 96 0\n"
                               "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 1\n");
    ASSERT_NE(document, nullptr);
    Click(document->View(), {0, 0}, Qt::RightButton); // the label "in"
    auto* label = dynamic_cast<NetNameEditor*>(document->OpenEditor());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textField->text(), QStringLiteral("in"));
    label->textField->selectAll();
    QTest::keyClicks(label->textField, QStringLiteral("D[0:3]"));
    label->portType->setCurrentIndex(2);
    GrabWindowScreenshot(label, "net_name_editor");
    QTest::mouseClick(label->m_OKbutton, Qt::LeftButton);
    // OK does not write the name yet but raises a question, which therefore exists only after the
    // click. D[0:3] counts both ends, 0, 1, 2 and 3, hence the 4 conductors in its text.
    auto* question = label->m_theVerifyWantBUSed.data();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return question->isVisible(); }, 10));
    EXPECT_TRUE(question->m_text->text().startsWith(QStringLiteral("\"D[0:3]\" is a the name of a BUS with 4 conductors:")));
    GrabWindowScreenshot(question, "net_name_bus_question");
    QTest::mouseClick(question->m_yesButton, Qt::LeftButton);
    // Yes writes both pending changes, the name and the port type chosen as index 2. The sheet is
    // fetched anew for each check, since an undo lies between them.
    EXPECT_EQ(std::wstring(document->Sheet()->flag[0].name), L"D[0:3]");
    EXPECT_EQ(document->Sheet()->flag[0].ioKind, 2u);
    document->View()->Undo();
    EXPECT_EQ(std::wstring(document->Sheet()->flag[0].name), L"in");

    // With Ctrl held a source opens the generic editor instead of the source editor.
    const sComp& source = document->Sheet()->comp[0];
    // The fixture's Click takes a point of the sheet and is given no modifier, so the right click
    // with Ctrl is built by hand: the body's centre is converted to a screen point and the pointer
    // is moved there before the press.
    const QPoint at = document->View()
                          ->ToScreen(BodyCentre(source))
                          .toPoint();
    HoverTo(document->View(), at);
    QTest::mouseClick(document->View(), Qt::RightButton, Qt::ControlModifier, at);
    auto* editor = dynamic_cast<GenericComponentEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    // Row 1 is the instance name and column 1 its value. The colon in V1:2 stands outside
    // brackets, unlike the one in D[0:3], so it is refused outright and not asked about.
    editor->m_tableView->item(1, 1)->setText(QStringLiteral("V1:2"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    ASSERT_NE(editor->m_alert.data(), nullptr);
    EXPECT_EQ(editor->m_alert->m_text->text(), QStringLiteral(
        "The colon character, ':', is not allowed in an instance name unless it is a BUS'ed instance."));
    GrabWindowScreenshot(editor, "generic_component_editor");
    // The alert is closed before the second try, and the same cell is then corrected. This shows
    // that the refused OK kept the editor and its table alive.
    editor->m_alert->done(0);
    editor->m_tableView->item(1, 1)->setText(QStringLiteral("V2"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    EXPECT_EQ(std::wstring(GetCompInstName(&document->Sheet()->comp[0])), L"V2");
}

// In the generic editor a double click on a value cell opens it for typing, and
// one on a visibility cell toggles it once; a single click on an unselected row
// only selects it, a second one on the selected row edits.
TEST_F(PartEditorsScreenshot, TheGenericEditorEditsACellOnADoubleClick) {
    SchematicDocument* document = OpenText(
        "generic.asc", "Version 4\nSHEET 1 880 680\nSYMBOL e 0 0 R0\nSYMATTR InstName E1\nSYMATTR Value 2\n");
    ASSERT_NE(document, nullptr);
    // The symbol e opens the generic editor on a plain right click, so no Ctrl is needed here as
    // it is for a source.
    auto* editor = RightClick<GenericComponentEditor>(document, 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return editor->isActiveWindow(); }, 2));
    QTableWidget* table = editor->m_tableView;
    // visualItemRect answers in the viewport's coordinates. Single clicks are sent to the viewport
    // and use the point as it is; the double click below goes to the window and has to map it.
    const auto cellCentre = [table](int row, int column) {
        return table->visualItemRect(table->item(row, column)).center();
    };
    // Two presses and releases, as the window system gives them.
    const auto doubleClick = [editor, table](QPoint at) {
        // The events enter at the editor's window, so the point is mapped from the table's
        // viewport to the editor. Which widget gets each press is then decided as it is for real
        // input.
        QTest::mouseDClick(editor->windowHandle(), Qt::LeftButton, Qt::NoModifier, table->viewport()->mapTo(editor, at));
    };
    // The open cell is recognised by its line edit having the focus. The ASSERT leaves only this
    // lambda, so when no cell is open the caller carries on and fails on the cell's text.
    const auto typeIntoOpenCell = [](const QString& text) {
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr) << "no cell is open for typing";
        cell->selectAll();
        QTest::keyClicks(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
        // The cell takes the text when the view next handles its events.
        QCoreApplication::processEvents();
    };
    // Row 3 is Value, row 5 SpiceLine; column 1 the value, 2 the visibility.
    const bool valueShown = table->item(3, 2)->text() == QStringLiteral("X");
    // The visibility was read before any click, because the later checks compare with its opposite
    // and so hold whichever way the symbol starts out.
    doubleClick(cellCentre(3, 1));
    typeIntoOpenCell(QStringLiteral("5"));
    EXPECT_EQ(table->item(3, 1)->text(), QStringLiteral("5"));
    doubleClick(cellCentre(3, 2));
    // A double click consists of two presses. If each of them toggled the mark, it would end where
    // it began and this check would fail.
    EXPECT_EQ(table->item(3, 2)->text() == QStringLiteral("X"), !valueShown);
    // Row 5 is not the selected row yet, so this click may only select it. The same click repeated
    // below finds the row selected and opens the cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(5, 1));
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "a first click opened the cell";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(5, 1));
    typeIntoOpenCell(QStringLiteral("ic=1"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    const sComp& comp = document->Sheet()->comp[0];
    EXPECT_EQ(Attr(comp, kAttrValue), L"5");
    EXPECT_EQ(Attr(comp, kAttrSpiceLine), L"ic=1");
    const sAttribute* value = FindCompAttribute(&comp, kAttrValue);
    ASSERT_NE(value, nullptr);
    // A hidden attribute has a negative justify, so the toggled mark of the table has to come out
    // as the sign of this field after OK.
    EXPECT_EQ(value->window.justify >= 0, !valueShown);
}

// A style chosen in the editor is drawn on the sheet at once, so the test separates the three ways
// to leave: OK keeps it and records an undo step, Cancel takes the preview back, and Delete
// removes the shape.
TEST_F(PartEditorsScreenshot, LineStyleIsPreviewedKeptByOkAndUndone) {
    SchematicDocument* document = OpenText(
        "lines.asc", "Version 4\nSHEET 1 880 680\nLINE Normal 0 0 320 0\nRECTANGLE Normal 0 96 320 192\n");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Sheet()->nLines, 1u);
    // The starting value differs from both the shapes' own style 0 and the style 1 chosen next, so
    // the check after OK can only pass if OK stored the choice.
    CurrentSheetLineStyle() = 2;
    Click(document->View(), {160, 0}, Qt::RightButton);
    auto* editor = dynamic_cast<LineStyleEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->deleteThis->text(), QStringLiteral("Delete this Line"));
    editor->combo->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand to set off the preview.
    emit editor->combo->activated(1);
    EXPECT_EQ(document->Sheet()->line[0].style, 1); // previewed at once
    GrabWindowScreenshot(editor, "line_style_editor");
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(document->Sheet()->line[0].style, 1);
    EXPECT_EQ(CurrentSheetLineStyle(), 1);
    document->View()->Undo();
    // The undo must return to 0, the style from before the preview, although the line already had
    // style 1 when OK was clicked. The step therefore has to hold the state from before the first
    // preview.
    EXPECT_EQ(document->Sheet()->line[0].style, 0);

    // Cancel after a preview leaves the rectangle as it was; Delete removes it as one undo step.
    Click(document->View(), {0, 144}, Qt::RightButton);
    editor = dynamic_cast<LineStyleEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->deleteThis->text(), QStringLiteral("Delete this Rect"));
    emit editor->combo->activated(3);
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(document->Sheet()->rect[0].style, 0);
    // The current style is still the 1 that the line's OK stored: a preview that is cancelled
    // changes neither the rectangle nor this default.
    EXPECT_EQ(CurrentSheetLineStyle(), 1);
    Click(document->View(), {0, 144}, Qt::RightButton);
    QTest::mouseClick(editor->deleteThis, Qt::LeftButton);
    EXPECT_EQ(document->Sheet()->nRects, 0u);
    document->View()->Undo();
    EXPECT_EQ(document->Sheet()->nRects, 1u);
    // The style outlives the sheet, so it is put back to the 2 set at the start of the test.
    CurrentSheetLineStyle() = 2;
}

// A click on the name's text opens an editor for that one attribute, not the resistor's. The test
// takes one editor through a refused name, an array question answered with No and an accepted
// name, then undoes the result.
TEST_F(PartEditorsScreenshot, InstanceNameTextEditedWithItsChecksAndTheArrayQuestion) {
    SchematicDocument* document =
        OpenText("names.asc", "Version 4\nSHEET 1 880 680\nSYMBOL res 0 0 R0\nSYMATTR InstName R1\n");
    ASSERT_NE(document, nullptr);
    sPoint at{};
    // The name is placed by the symbol, so its position is read from the texts' boxes and their
    // middle is clicked. If no text matched, the point would stay at (0,0) and the cast below
    // would be left to tell.
    for (const PlacedText& text : ComponentTexts(document->Sheet()->comp[0]))
        if (text.text == L"R1") at = {(text.box[0].x + text.box[1].x) / 2, (text.box[0].y + text.box[1].y) / 2};
    Click(document->View(), at, Qt::RightButton);
    auto* editor = dynamic_cast<SchAttributeEditor*>(document->OpenEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title->text(), QStringLiteral("Enter a new reference designator for R1"));
    editor->attribute->setText(QStringLiteral("R1 (2)"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    ASSERT_NE(editor->m_alert.data(), nullptr);
    EXPECT_EQ(editor->m_alert->m_text->text(), QStringLiteral("Parenthesis characters are not allowed in an instance name."));
    EXPECT_EQ(editor->m_alert->findChild<QPushButton*>(QStringLiteral("okButton"))->text(), QStringLiteral("Bummer"));
    editor->m_alert->done(0);
    editor->attribute->setText(QStringLiteral("X[0:3]"));
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    // X[0:3] counts 0 to 3, so 4 parts. As with a bus label, the question comes up at OK, but here
    // No is answered and the name must not reach the sheet.
    auto* question = editor->m_theVerifyWantBUSed.data();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return question->isVisible(); }, 10));
    EXPECT_TRUE(question->m_text->text().startsWith(QStringLiteral("\"X[0:3]\" is an array of 4 parts:")));
    GrabWindowScreenshot(editor, "attribute_editor");
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("noButton")), Qt::LeftButton);
    EXPECT_EQ(document->OpenEditor(), editor); // still open with the name
    editor->attribute->setText(QStringLiteral("R5"));
    // The font is changed together with the name, and one OK has to write both: the name into the
    // attribute's text and the index 3 into its window.
    editor->font->setCurrentIndex(3);
    QTest::mouseClick(editor->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    EXPECT_EQ(std::wstring(GetCompInstName(&document->Sheet()->comp[0])), L"R5");
    EXPECT_EQ(FindCompAttribute(&document->Sheet()->comp[0], kAttrInstName)->window.font, 3);
    document->View()->Undo();
    EXPECT_EQ(std::wstring(GetCompInstName(&document->Sheet()->comp[0])), L"R1");
}

// Builds its own symbol and example sheet, so that each part of the dialog has a known source: the
// description from the symbol, the demonstration button from the examples folder and the web
// search button from the settings.
TEST_F(PartEditorsScreenshot, SubcircuitPartShowsItsDescriptionDemonstrationAndWebSearch) {
    SchematicModel().symbolRoot = folder.path().wstring();
    // A failed ASSERT returns from the test at once, so the folder is restored by a destructor and
    // not by a last statement. The object must exist before the assignment below, because it
    // copies the old value when it is built.
    struct KeepExamples {
        std::wstring saved = g_examplesFolder;
        ~KeepExamples() { g_examplesFolder = saved; }
    } keep;
    g_examplesFolder = (folder.path() / "examples").wstring() + L"/";
    folder.Write("examples/Applications/7001.asc", std::string("Version 4\nSHEET 1 880 680\n"));
    // The description holds a single backslash, doubled here only for C++. The dialog is expected
    // to show it as a slash, A/B amplifier.
    folder.Write("amp7001.asy", std::string("Version 4\nSymbolType CELL\nRECTANGLE Normal -32 -32 32 32\n"
                                            "SYMATTR Prefix X\nSYMATTR Value QRC7001\nSYMATTR Value2 QRC7001\n"
                                            "SYMATTR Description A\\B amplifier\nPIN -32 0 LEFT 8\n"
                                            "PINATTR PinName in\nPINATTR SpiceOrder 1\n"));
    folder.Write("amp.asc", std::string("Version 4\nSHEET 1 880 680\nSYMBOL amp7001 0 0 R0\nSYMATTR InstName U1\n"));
    SchematicDocument* document = Open(folder.path() / "amp.asc");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Sheet()->nComps, 1u);
    // The symbol's rectangle runs from -32 to 32 both ways, so (0,0) is inside it. The result is
    // null if another editor opens, which the callers check.
    const auto open = [&] {
        Click(document->View(), {0, 0}, Qt::RightButton);
        return dynamic_cast<TVnoEditDialog*>(document->OpenEditor());
    };
    TVnoEditDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->description->text(), QStringLiteral("A/B amplifier"));
    EXPECT_FALSE(dialog->buttonJig->isHidden());
    EXPECT_TRUE(dialog->buttonJig->isEnabled());
    EXPECT_TRUE(dialog->buttonWWW->isHidden()); // no maker's address in the settings
    dialog->done(0);
    // The setting is changed between two openings, so the button's state has to be worked out each
    // time the dialog opens and not once for the program.
    settings->SetStringList("PartSearchPage", {L"https://parts.example"});
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->buttonWWW->isHidden());
    EXPECT_EQ(PartSearchAddress(dialog->m_searchPage, dialog->m_part.product),
              L"https://parts.example/search.html?q=QRC7001");
    dialog->done(0);
}

// The model lists and the netlist's default model files pointed at invented models for the test's life.
class SemiconductorEditorsScreenshot : public PartEditorsScreenshot {
protected:
    // The base class goes first, as its SetUp saves the database paths that its TearDown puts
    // back. After it the model files are written, then the lists and the netlist's defaults are
    // pointed at them.
    void SetUp() override {
        PartEditorsScreenshot::SetUp();
        // The three diodes have three different types, so each pick in the test has to change the
        // symbol.
        folder.Write("models.dio", std::string(
            ".model DS1 D(Is=1u Rs=0.1 N=1.05 Vpk=40 Iave=1 mfg=Kelto type=Schottky)\n"
            ".model DZ2 D(Is=1p Rs=2 Bv=5.1 Ibv=1m Vpk=5.1 mfg=Orvane type=Zener)\n"
            ".model DL3 D(Is=1e-20 N=2 Rs=5 Vpk=5 Iave=20m mfg=Brisa type=LED)\n"));
        // The transistors are deliberately neither in name order nor in maker order, and one is a
        // PNP. That makes file order, both sorts and the polarity filter give results that can be
        // told apart.
        folder.Write("models.bjt", std::string(
            ".model QN1 NPN(Is=1f Bf=150 Vceo=40 IcRating=200m mfg=Orvane)\n"
            ".model QP3 PNP(Is=1f Bf=80 Vceo=30 IcRating=100m mfg=Brisa)\n"
            ".model QN4 NPN(Is=1f Bf=100 Vceo=20 IcRating=50m mfg=Brisa)\n"
            ".model QN2 NPN(Is=2f Bf=50 Vceo=60 IcRating=1 mfg=Kelto)\n"));
        m_savedSymbols = g_libSymPath;
        // The empty wide literal joins the narrow one of the macro at compile time and makes the
        // whole path wide.
        g_libSymPath = L"" TARVEX_SYMBOL_DIR;
        Point(DiodeModelList(), "models.dio", m_savedLists[0]);
        Point(BjtModelList(), "models.bjt", m_savedLists[1]);
        // The browsers read the lists, while the netlist takes its .lib files from these two
        // paths. Both have to name the same files, or a picked model would be missing from the
        // run.
        SchematicModel().standardDiodes = (folder.path() / "models.dio").wstring();
        SchematicModel().standardBipolars = (folder.path() / "models.bjt").wstring();
    }
    // The old paths return and the lists are reset, so that no invented model stays loaded for a
    // later test. The base class is torn down last, in the reverse of SetUp.
    void TearDown() override {
        DiodeModelList().SetPath(m_savedLists[0]);
        BjtModelList().SetPath(m_savedLists[1]);
        DiodeModelList().ResetModelList();
        BjtModelList().ResetModelList();
        g_libSymPath = m_savedSymbols;
        PartEditorsScreenshot::TearDown();
    }
    template <class Rec>
    void Point(ModelList<Rec>& list, const char* name, std::wstring& old) {
        // The old path is read before SetPath replaces it, and goes into the slot from which
        // TearDown restores it. The reset drops any models the list had loaded from that path.
        old = list.Path();
        list.ResetModelList();
        list.SetPath((folder.path() / name).wstring());
    }
    // The editor's browser opened by its pick button, the row of the name clicked, then OK.
    static void PickModel(SemiconductorEditor* editor, const QString& name, const char* shot) {
        QTest::mouseClick(editor->m_PickNewButton, Qt::LeftButton);
        ModelBrowser* browser = editor->m_theBrowser;
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(SpinEventsUntil([&] { return browser->isVisible(); }, 10));
        // The search covers every column and the first exact match is taken, so a model name must
        // not also appear as a maker or type in the table.
        const QList<QTableWidgetItem*> found = browser->m_tableView->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.empty()) << name.toStdString();
        QTableWidgetItem* item = found.front();
        // The cell's rectangle is relative to the visible part of the table, so a row outside it
        // has to be scrolled into view before its centre can be clicked.
        browser->m_tableView->scrollToItem(item);
        QTest::mouseClick(browser->m_tableView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          browser->m_tableView->visualItemRect(item).center());
        EXPECT_EQ(browser->SelectedRow(), item->row());
        if (shot) GrabWindowScreenshot(browser, shot);
        QTest::mouseClick(browser->m_OKbutton, Qt::LeftButton);
    }

private:
    std::wstring m_savedSymbols;
    // Entry 0 belongs to the diode list and entry 1 to the bipolar one; SetUp and TearDown must
    // agree on this.
    std::wstring m_savedLists[2];
};

// Follows a diode and a transistor from their browsers to the run. In file order D1 is component 2
// and Q1 component 4; R1 feeds the diode's node a and R2 the transistor's base b, so both conduct
// from the 5 V source.
TEST_F(SemiconductorEditorsScreenshot, DiodeTypeSwapsItsSymbolAndAPickedTransistorRuns) {
    SchematicDocument* document = OpenText(
        "semis.asc", "Version 4\nSHEET 1 880 680\n"
                     "FLAG 0 0 in\nFLAG 0 96 0\nFLAG 112 0 in\nFLAG 112 96 a\nFLAG 112 128 a\nFLAG 112 192 0\n"
                     "FLAG 240 0 in\nFLAG 240 96 b\nFLAG 368 0 in\nFLAG 304 48 b\nFLAG 368 96 0\n"
                     "SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value 5\n"
                     "SYMBOL res 96 0 R0\nSYMATTR InstName R1\nSYMATTR Value 1K\n"
                     "SYMBOL diode 96 128 R0\nSYMATTR InstName D1\n"
                     "SYMBOL res 224 0 R0\nSYMATTR InstName R2\nSYMATTR Value 100K\n"
                     "SYMBOL npn 304 0 R0\nSYMATTR InstName Q1\n"
                     "TEXT 0 260 Left 2 !.op\n");
    ASSERT_NE(document, nullptr);
    const sSchematic* sheet = document->Sheet();
    ASSERT_EQ(sheet->nComps, 5u);

    // Each pick of a model of another type draws the diode with that type's symbol.
    const struct {
        const char* model;
        const wchar_t* symbol;
        const char* shot;
    } picks[] = {{"DS1", L"Schottky", "diode_browser"}, {"DZ2", L"zener", nullptr}, {"DL3", L"LED", nullptr}};
    // The picks build on each other, going from the plain diode to Schottky, zener and LED, so a
    // symbol left over from the pick before would be noticed. DL3 is what remains on the sheet.
    for (const auto& pick : picks) {
        auto* diode = RightClick<SemiconductorEditor>(document, 2);
        ASSERT_NE(diode, nullptr) << pick.model;
        EXPECT_EQ(diode->title->text(), QStringLiteral("Edit Diode D1"));
        PickModel(diode, QString::fromLatin1(pick.model), pick.shot);
        EXPECT_EQ(document->OpenEditor(), nullptr) << pick.model;
        EXPECT_EQ(Attr(sheet->comp[2], kAttrValue), QString::fromLatin1(pick.model).toStdWString());
        EXPECT_EQ(std::wstring(sheet->comp[2].symbolName), pick.symbol) << pick.model;
        // The new name must also lead to a symbol that can be found, or the diode could not be
        // drawn or given pins in the netlist.
        ASSERT_NE(SymbolOfComp(&sheet->comp[2]), nullptr);
    }
    // The editor shows the picked model's data; a name typed alone keeps the symbol.
    auto* diode = RightClick<SemiconductorEditor>(document, 2);
    ASSERT_NE(diode, nullptr);
    EXPECT_EQ(diode->m_dataFields[0]->text(), QStringLiteral("Brisa"));
    EXPECT_EQ(diode->m_dataFields[1]->text(), QStringLiteral("LED"));
    // The model's Iave=20m is shown as the plain decimal 0.02, without a suffix.
    EXPECT_EQ(diode->m_dataFields[3]->text(), QStringLiteral("0.02"));
    GrabWindowScreenshot(diode, "diode_editor");
    diode->textName->selectAll();
    QTest::keyClicks(diode->textName, QStringLiteral("DZ2"));
    QTest::mouseClick(diode->m_OKbutton, Qt::LeftButton);
    EXPECT_EQ(Attr(sheet->comp[2], kAttrValue), L"DZ2");
    // DZ2 is a zener, yet the symbol stays the LED: only a pick in the browser swaps it, not a
    // typed name. The undo below returns to DL3, which the netlist check expects.
    EXPECT_EQ(std::wstring(sheet->comp[2].symbolName), L"LED");
    document->View()->Undo();
    sheet = document->Sheet();
    EXPECT_EQ(Attr(sheet->comp[2], kAttrValue), L"DL3");

    // The npn symbol's browser lists the NPN models alone, in file order; a header click sorts by name.
    auto* transistor = RightClick<SemiconductorEditor>(document, 4);
    ASSERT_NE(transistor, nullptr);
    EXPECT_EQ(transistor->title->text(), QStringLiteral("Edit Bipolar Transistor Q1"));
    QTest::mouseClick(transistor->m_PickNewButton, Qt::LeftButton);
    ModelBrowser* browser = transistor->m_theBrowser;
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(SpinEventsUntil([&] { return browser->isVisible(); }, 10));
    // Four models are in the file; QP3 is the PNP and is left out. The rest stand as written, QN1,
    // QN4, QN2, until a header is clicked.
    ASSERT_EQ(browser->m_tableView->rowCount(), 3);
    EXPECT_EQ(browser->m_tableView->item(1, 0)->text(), QStringLiteral("QN4"));
    EXPECT_EQ(browser->m_tableView->item(2, 0)->text(), QStringLiteral("QN2"));
    QHeaderView* header = browser->m_tableView->horizontalHeader();
    // A header takes its mouse events in its viewport. The point lies 5 pixels inside the section,
    // counted from where the section starts on screen.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(browser->m_tableView->item(1, 0)->text(), QStringLiteral("QN2"));
    EXPECT_EQ(browser->m_tableView->item(2, 0)->text(), QStringLiteral("QN4"));
    // A click on the polarity column neither sorts nor moves the selection; another sorts and keeps the part selected.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Row 2 is QN4 after the sort by name. It is selected so that the next two header clicks can
    // show whether the selection stays with the row number or with the part.
    QTest::mouseClick(browser->m_tableView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      browser->m_tableView->visualItemRect(browser->m_tableView->item(2, 0)).center());
    clickHeader(2);
    EXPECT_EQ(browser->SelectedRow(), 2);
    EXPECT_EQ(browser->m_tableView->item(0, 0)->text(), QStringLiteral("QN1"));
    clickHeader(1); // by maker: Brisa, Kelto, Orvane
    EXPECT_EQ(browser->m_tableView->item(0, 0)->text(), QStringLiteral("QN4"));
    // By maker the order is QN4 from Brisa, QN2 from Kelto and QN1 from Orvane. The selected QN4
    // moves from row 2 to row 0, and the selection has to go with it.
    EXPECT_EQ(browser->SelectedRow(), 0);
    GrabWindowScreenshot(browser, "bjt_browser");
    QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // Cancel closes the browser alone, and the editor stays open for the second visit below. That
    // visit finds QN2 by name, so the sort left behind does not matter.
    EXPECT_EQ(document->OpenEditor(), transistor);
    PickModel(transistor, QStringLiteral("QN2"), nullptr);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    EXPECT_EQ(Attr(sheet->comp[4], kAttrValue), L"QN2");

    Screenshot(document, "semiconductor_sheet");
    Trigger(document, "runAction");
    ASSERT_TRUE(SpinEventsUntilRunEnds(60));
    const std::wstring netlist = ReadUtf16File(folder.path() / "semis.net");
    EXPECT_NE(netlist.find(L"D1 a 0 DL3"), std::wstring::npos) << netlist;
    // The nodes are collector, base and emitter, followed by the substrate, which is tied to 0
    // like the emitter.
    EXPECT_NE(netlist.find(L"Q1 in b 0 0 QN2"), std::wstring::npos) << netlist;
    EXPECT_NE(netlist.find(L".lib " + (folder.path() / "models.bjt").wstring()), std::wstring::npos) << netlist;
    EXPECT_EQ(document->StatusText(), L"Simulation done: semis.raw");
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : QString::fromStdWString(alerts[0]).toStdString());

    // Picking the model the part already has is no change: the last undo step is still the first pick's.
    transistor = RightClick<SemiconductorEditor>(document, 4);
    ASSERT_NE(transistor, nullptr);
    EXPECT_EQ(transistor->m_dataFields[0]->text(), QStringLiteral("Kelto"));
    EXPECT_EQ(transistor->m_dataFields[2]->text(), QStringLiteral("60"));
    PickModel(transistor, QStringLiteral("QN2"), nullptr);
    EXPECT_EQ(document->OpenEditor(), nullptr);
    document->View()->Undo();
    // NPN is the value Q1 had before the first pick. Had the second pick of QN2 recorded a step of
    // its own, this single undo would still show QN2.
    EXPECT_EQ(Attr(document->Sheet()->comp[4], kAttrValue), L"NPN");
}

} // namespace
} // namespace tarvex::test_support
