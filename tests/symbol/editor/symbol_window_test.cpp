// The symbol window driven as a user drives it: a symbol drawn with the keys and
// the mouse and saved with Ctrl+S, a schematic that uses a symbol taking its new
// shape after the save, the sheets a right click opens, the wheel and the
// middle button, and the New commands and "Create Symbol" opening the window.
#include "tests/symbol/editor/symbol_window_fixture.h"

#include "schematic/editor/schematic_view.h"
#include "schematic/model/attribute_table.h"
#include "symbol/model/symbol_file_writer.h"
#include "tests/support/file_panel_answer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <string>

namespace tarvex::test_support {
namespace {

class SymbolWindowTest : public SymbolWindowFixture {
protected:
    static std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }
    // Types into a sheet's field as a user does, over what it shows.
    static void Type(QDialog* sheet, const char* field, const char* text) {
        auto* edit = sheet->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    static std::uint32_t Flagged(const sLine* items, std::uint32_t n) {
        std::uint32_t flagged = 0;
        for (std::uint32_t i = 0; i < n; ++i) flagged += items[i].uflags != 0;
        return flagged;
    }
};

// One resistor-like symbol: a line, a text, the Value window and a pin.
constexpr const char* kSmallSymbol = "Version 4\r\nSymbolType CELL\r\nLINE Normal -32 -48 32 -48\r\n"
                                     "TEXT 0 40 Left 2 X1\r\nWINDOW 3 32 -32 Left 2\r\nSYMATTR Value 10k\r\n"
                                     "SYMATTR Prefix X\r\nPIN -32 0 LEFT 8\r\nPINATTR PinName A\r\n"
                                     "PINATTR SpiceOrder 1\r\n";

TEST_F(SymbolWindowTest, KeysDrawASymbolThatCtrlSSavesAsTheWriterWritesIt) {
    SymbolDocument* document = NewSymbol();
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    sSymbol& symbol = document->Symbol();
    // Line mode: three clicks give two segments and a third that follows the pointer until Escape.
    Key(view, Qt::Key_L);
    Click(view, {-48, -40});
    Click(view, {-16, -40});
    Click(view, {-16, -24});
    EXPECT_EQ(symbol.nLines, 3u);
    EXPECT_EQ(Flagged(symbol.line, symbol.nLines), 1u);
    // The third segment runs from the last click to the pointer.
    HoverTo(view, Pixel(view, {24, -24}));
    ASSERT_EQ(view->Editor().SpritePoint().x, 24);
    const QImage rat = Picture(document, "symbol_line_rat", false);
    // The segment's middle by the mapping that picture was painted with: an event taken in between (a
    // late resize of the window) could give the view another scale.
    const QPoint ratMiddle = view->ToPixel({4, -24}).toPoint() + view->mapTo(document->MainWindow(), QPoint(0, 0));
    EXPECT_GT(CountPixelsOfColour(rat.copy(QRect(ratMiddle - QPoint(40, 3), QSize(80, 7))), QColor(0, 0, 255)), 5);
    Key(view, Qt::Key_Escape);
    ASSERT_EQ(symbol.nLines, 2u);
    EXPECT_EQ(Flagged(symbol.line, symbol.nLines), 0u);
    EXPECT_EQ(symbol.line[1].pnt[0].x, -16);
    EXPECT_EQ(symbol.line[1].pnt[1].y, -24);
    Key(view, Qt::Key_W);
    Click(view, {-40, 0});
    Click(view, {0, 24});
    Key(view, Qt::Key_C);
    Click(view, {8, 0});
    Click(view, {32, 24});
    Key(view, Qt::Key_A);
    for (sPoint p : {sPoint{8, -48}, sPoint{40, -16}, sPoint{40, -32}, sPoint{24, -48}}) Click(view, p);
    Key(view, Qt::Key_Escape);
    // A pin: its sheet first, then it follows the pointer until a click places it.
    Key(view, Qt::Key_P);
    QDialog* pinSheet = Sheet(view, "pinEditor");
    ASSERT_NE(pinSheet, nullptr);
    Type(pinSheet, "pinName", "IN");
    Press(pinSheet, "pinLeft");
    Press(pinSheet, "okButton");
    Click(view, {-48, 32});
    Key(view, Qt::Key_T);
    QDialog* textSheet = Sheet(view, "symbolTextEditor");
    ASSERT_NE(textSheet, nullptr);
    Type(textSheet, "textString", "AMP");
    Press(textSheet, "okButton");
    Click(view, {16, 44});
    EXPECT_EQ(symbol.nRects, 1u);
    EXPECT_EQ(symbol.nCircles, 1u);
    ASSERT_EQ(symbol.nArcs, 1u);
    EXPECT_EQ(symbol.arc[0].pnt[3].x, 24);
    ASSERT_EQ(symbol.nPins, 1u);
    EXPECT_EQ(std::wstring(symbol.pin[0].name), L"IN");
    EXPECT_EQ(symbol.pin[0].pnt.x, -48);
    ASSERT_EQ(symbol.nTexts, 1u);
    EXPECT_EQ(std::wstring(symbol.text[0].text), L"AMP");
    EXPECT_TRUE(document->IsEdited());
    const QImage picture = Picture(document, "symbol_drawn");
    EXPECT_GT(CountPixelsOfColour(picture, QColor(0, 0, 255)), 200); // the body colour of the shapes

    ASSERT_TRUE(KeyOnActiveWindow(view, Qt::Key_S, Qt::ControlModifier));
    const std::filesystem::path saved = folder.path() / "Symbol1.asy";
    EXPECT_EQ(ReadFileBytes(saved), SymbolFileBytes(SymbolFileText(symbol), false));
    EXPECT_NE(ReadFileBytes(saved).find("PINATTR PinName IN\r\n"), std::string::npos);
    EXPECT_FALSE(document->IsEdited());
    EXPECT_TRUE(alerts.empty()) << Narrow(alerts.empty() ? L"" : alerts[0]);
}

TEST_F(SymbolWindowTest, ASchematicUsingTheSymbolTakesItsNewShapeWhenItIsSaved) {
    folder.Write("blob.asy", std::string("Version 4\r\nSymbolType CELL\r\nRECTANGLE Normal -16 -16 16 16\r\n"
                                         "SYMATTR Prefix X\r\nPIN 0 -16 NONE 0\r\nPINATTR PinName A\r\n"
                                         "PINATTR SpiceOrder 1\r\n"));
    folder.Write("user.asc", std::string("Version 4\nSHEET 1 880 680\nSYMBOL blob 160 160 R0\nSYMATTR InstName X1\n"));
    auto* sheet = dynamic_cast<SchematicDocument*>(
        documents->OpenDocumentAs(folder.path() / "user.asc", kSchematicDocument, false));
    ASSERT_NE(sheet, nullptr);
    sheet->ShowWindows();
    sheet->View()->resize(700, 500);
    sheet->View()->ZoomToFit();
    const sSymbol* used = SymbolOfComp(&sheet->Sheet()->comp[0]);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->nCircles, 0u);
    const int before = CountPixelsOfColour(GrabWindowScreenshot(sheet->MainWindow(), "symbol_schematic_before"),
                                           QColor(128, 0, 0));

    auto* document = dynamic_cast<SymbolDocument*>(documents->OpenOrShowDocument(folder.path() / "blob.asy", false));
    ASSERT_NE(document, nullptr);
    Show(document);
    SymbolView* view = document->View();
    Key(view, Qt::Key_C);
    Click(view, {-48, -48});
    Click(view, {48, 48});
    Key(view, Qt::Key_Escape);
    ASSERT_TRUE(KeyOnActiveWindow(view, Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(document->IsEdited());

    used = SymbolOfComp(&sheet->Sheet()->comp[0]);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->nCircles, 1u);
    const int after = CountPixelsOfColour(GrabWindowScreenshot(sheet->MainWindow(), "symbol_schematic_after"),
                                          QColor(128, 0, 0));
    EXPECT_GT(after, before + 20) << "the circle drawn in the symbol is on the sheet";
    EXPECT_TRUE(alerts.empty()) << Narrow(alerts.empty() ? L"" : alerts[0]);
}

TEST_F(SymbolWindowTest, ARightClickOpensTheSheetOfTheItemUnderThePointer) {
    SymbolDocument* document = OpenSymbol("small.asy", kSmallSymbol);
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    const struct {
        sPoint at;
        const char* sheet;
    } cases[] = {{{-32, 0}, "pinEditor"},
                 {{32, -32}, "attributeEditor"},
                 {{0, 40}, "symbolTextEditor"},
                 {{0, -48}, "lineStyleEditor"}};
    for (const auto& c : cases) {
        Click(view, c.at, Qt::RightButton);
        QDialog* sheet = Sheet(view, c.sheet);
        ASSERT_NE(sheet, nullptr) << c.sheet;
        Press(sheet, "cancelButton");
        EXPECT_EQ(view->OpenSheet(), nullptr) << c.sheet;
    }
    // Over nothing the window's context menu, its undo item off while nothing can be undone.
    Click(view, {0, -16}, Qt::RightButton);
    QMenu* menu = document->ContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->actions().value(7)->isEnabled());
    menu->hide();
    // Cancel left the symbol as it was.
    EXPECT_FALSE(document->IsEdited());
    // The line's style chosen in its sheet: one undo step, and the style of the shapes drawn next.
    Click(view, {0, -48}, Qt::RightButton);
    QDialog* sheet = Sheet(view, "lineStyleEditor");
    ASSERT_NE(sheet, nullptr);
    auto* styles = sheet->findChild<QComboBox*>(QStringLiteral("lineStyle"));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->currentIndex(), 0);
    styles->setCurrentIndex(1);
    Q_EMIT styles->activated(1);
    Press(sheet, "okButton");
    EXPECT_EQ(document->Symbol().line[0].style, 1);
    EXPECT_EQ(CurrentDrawingLineStyle(), 1);
    EXPECT_TRUE(document->IsEdited());
    Key(view, Qt::Key_F9);
    EXPECT_EQ(document->Symbol().line[0].style, 0);
    CurrentDrawingLineStyle() = 2;
}

// The pin, attribute and text sheets edit live: Cancel puts back what they
// loaded, OK keeps the edit as one undo step.
TEST_F(SymbolWindowTest, ASheetsCancelPutsBackItsEditAndItsOkIsOneUndoStep) {
    const sSymbol* symbol = nullptr;  // the symbol of the case's window
    const struct {
        sPoint at;
        const char* sheet;
        const char* field;
        std::function<std::wstring()> shown;
    } cases[] = {
        {{-32, 0}, "pinEditor", "pinName", [&] { return std::wstring(symbol->pin[0].name); }},
        {{32, -32}, "attributeEditor", "attributeValue",
         [&] { return std::wstring(GetSymbolAttribute(symbol, kAttrValue)); }},
        {{0, 40}, "symbolTextEditor", "textString", [&] { return std::wstring(symbol->text[0].text); }},
    };
    for (const auto& c : cases) {
        SymbolDocument* document = OpenSymbol(std::string(c.sheet) + ".asy", kSmallSymbol);
        ASSERT_NE(document, nullptr);
        symbol = &document->Symbol();
        SymbolView* view = document->View();
        const std::wstring before = c.shown();
        for (const char* button : {"cancelButton", "okButton"}) {
            Click(view, c.at, Qt::RightButton);
            QDialog* sheet = Sheet(view, c.sheet);
            ASSERT_NE(sheet, nullptr) << c.sheet;
            Type(sheet, c.field, "Q7");
            EXPECT_EQ(c.shown(), L"Q7") << c.sheet << ": the view shows the edit at once";
            Press(sheet, button);
            if (std::string(button) == "cancelButton") {
                EXPECT_EQ(c.shown(), before) << c.sheet;
                EXPECT_FALSE(document->IsEdited()) << c.sheet;
            }
        }
        EXPECT_EQ(c.shown(), L"Q7") << c.sheet;
        EXPECT_TRUE(document->IsEdited()) << c.sheet;
        Key(view, Qt::Key_F9);
        EXPECT_EQ(c.shown(), before) << c.sheet;
    }
}

TEST_F(SymbolWindowTest, TheWheelZoomsAboutThePointerAndTheMiddleButtonPans) {
    SymbolDocument* document = OpenSymbol("small.asy", kSmallSymbol);
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    const QPoint at = Pixel(view, {32, -48});
    const double span = view->Editor().Mapping().xMax - view->Editor().Mapping().xMin;
    QWheelEvent notch(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &notch);
    Paint(view);
    EXPECT_LT(view->Editor().Mapping().xMax - view->Editor().Mapping().xMin, span * 0.95);
    const SymbolPointF under = view->ToSymbol(QPointF(at));
    EXPECT_NEAR(under.x, 32, 1.5);
    EXPECT_NEAR(under.y, -48, 1.5);
    // The middle button carries the symbol point under it along.
    const QPoint to = at + QPoint(60, 40);
    QTest::mousePress(view, Qt::MiddleButton, Qt::NoModifier, at);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, to);
    Paint(view);
    const SymbolPointF moved = view->ToSymbol(QPointF(to));
    EXPECT_NEAR(moved.x, 32, 1.5);
    EXPECT_NEAR(moved.y, -48, 1.5);
    // Space fits the symbol again.
    Key(view, Qt::Key_Space);
    Paint(view);
    EXPECT_NEAR(view->Editor().Mapping().xMax - view->Editor().Mapping().xMin, span, 0.5);
    EXPECT_FALSE(document->IsEdited());
}

// Items held in one symbol window drop into the next symbol window made active;
// a move takes them out of the first.
TEST_F(SymbolWindowTest, ItemsHeldInOneSymbolWindowMoveIntoTheNextOneActivated) {
    SymbolDocument* source = OpenSymbol("small.asy", kSmallSymbol);
    ASSERT_NE(source, nullptr);
    SymbolDocument* target = NewSymbol();
    ASSERT_NE(target, nullptr);
    QApplication::setActiveWindow(source->MainWindow());
    QCoreApplication::processEvents();
    SymbolView* view = source->View();
    Key(view, Qt::Key_F7);
    // A box around the line alone.
    const QPoint from = Pixel(view, {-40, -56}), to = Pixel(view, {40, -40});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(view->Editor().GotSomethingForADifferentSymbol());
    QApplication::setActiveWindow(target->MainWindow());
    QCoreApplication::processEvents();
    EXPECT_EQ(source->Symbol().nLines, 0u);
    ASSERT_EQ(target->Symbol().nLines, 1u);
    Click(target->View(), {0, 0});
    EXPECT_EQ(target->Symbol().line[0].uflags, 0u);
    EXPECT_EQ(target->Symbol().line[0].pnt[1].x - target->Symbol().line[0].pnt[0].x, 64);
    EXPECT_TRUE(source->IsEdited());
}

// Hierarchy > Open Schematic: the .asc beside a block symbol opens; a symbol with a
// Prefix, or without its schematic, says why not.
TEST_F(SymbolWindowTest, OpenSchematicOpensTheSchematicOfABlockSymbol) {
    folder.Write("block.asc", std::string("Version 4\nSHEET 1 880 680\n"));
    const struct {
        const char* symbol;
        const char* prefix;
        bool opens;
        const wchar_t* message;
    } cases[] = {{"block.asy", "", true, nullptr},
                 {"lonely.asy", "", false, L"Trouble finding schematic"},
                 {"cell.asy", "SYMATTR Prefix x\r\n", false, L"This symbol has a Prefix attribute of 'X'"}};
    for (const auto& c : cases) {
        SymbolDocument* document =
            OpenSymbol(c.symbol, std::string("Version 4\r\nSymbolType BLOCK\r\n") + c.prefix);
        ASSERT_NE(document, nullptr) << c.symbol;
        QAction* open = document->MainWindow()->findChild<QAction*>(QStringLiteral("openSchematicAction"));
        ASSERT_NE(open, nullptr);
        const std::size_t before = documents->Controller().DocumentsOfType(kSchematicDocument).size();
        open->trigger();
        EXPECT_EQ(documents->Controller().DocumentsOfType(kSchematicDocument).size() > before, c.opens) << c.symbol;
        QDialog* message = document->View()->OpenSheet();
        if (c.message) {
            ASSERT_NE(message, nullptr) << c.symbol;
            EXPECT_NE(message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text().toStdWString().find(c.message),
                      std::wstring::npos) << c.symbol;
            message->close();
        } else {
            EXPECT_EQ(message, nullptr) << c.symbol;
        }
    }
}

// The schematic behind a block symbol takes the saved symbol's pins as its ports.
TEST_F(SymbolWindowTest, SavingABlockSymbolGivesItsSchematicThePinsAsPorts) {
    folder.Write("stage.asc", std::string("Version 4\nSHEET 1 880 680\nFLAG 0 0 in\n"));
    auto* sheet = dynamic_cast<SchematicDocument*>(
        documents->OpenDocumentAs(folder.path() / "stage.asc", kSchematicDocument, false));
    ASSERT_NE(sheet, nullptr);
    SymbolDocument* document = OpenSymbol("stage.asy", "Version 4\r\nSymbolType BLOCK\r\n"
                                                       "RECTANGLE Normal -32 -32 32 32\r\nPIN -32 0 LEFT 8\r\n"
                                                       "PINATTR PinName in\r\nPINATTR SpiceOrder 1\r\n");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(sheet->Sheet()->nPorts, 0u);
    ASSERT_TRUE(document->Save());
    ASSERT_EQ(sheet->Sheet()->nPorts, 1u);
    EXPECT_EQ(std::wstring(sheet->Sheet()->port[0].name), L"in");
}

// Undo with nothing to undo says so in the view's message sheet, which any key dismisses.
TEST_F(SymbolWindowTest, NothingToUndoShowsAMessageThatAnyKeyDismisses) {
    SymbolDocument* document = NewSymbol();
    ASSERT_NE(document, nullptr);
    SymbolView* view = document->View();
    Key(view, Qt::Key_F9);
    QDialog* message = Sheet(view, "symbolMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text(), QStringLiteral("Nothing to Undo"));
    QTest::keyClick(message, Qt::Key_Shift);
    EXPECT_EQ(view->OpenSheet(), nullptr);
    EXPECT_FALSE(document->IsEdited());
}

// The bar reads in the desktop's order with the symbol's own Draw and Hierarchy menus.
TEST_F(SymbolWindowTest, TheMenusKeepTheDesktopsOrder) {
    SymbolDocument* document = NewSymbol();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    EXPECT_EQ(MenuTitles(window).join(QLatin1Char(' ')),
              QStringLiteral("File Edit View Draw Hierarchy Tools Window Help"));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("File")).join(QLatin1Char('|')),
              QStringLiteral("New Schematic|New Netlist|New Symbol|Open...|Recent Files|Save|Save As...|Print to PDF|"
                             "Close|Quit"));
    EXPECT_EQ(MenuCommands(window, QStringLiteral("Draw")).join(QLatin1Char('|')),
              QStringLiteral("Line\tL|Rectangle\tW|Circle\tC|Arc\tA|Text\tT|Pin\tP"));
}

TEST_F(SymbolWindowTest, NewSymbolAndCreateSymbolOpenTheSymbolWindow) {
    documents->NewSymbol();
    std::vector<platform::Document*> open = documents->Controller().DocumentsOfType(kSymbolDocument);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(dynamic_cast<SymbolDocument*>(open[0]), nullptr);

    const std::wstring savedSymbols = g_libSymPath;
    g_libSymPath = (folder.path() / "lib/sym").wstring();
    folder.Write("opamp.lib", std::string("* opamp\n.SUBCKT opamp inp inn out PARAMS: gain=100\n.ends\n"));
    auto* deck = dynamic_cast<NetlistDocument*>(
        documents->OpenDocumentAs(folder.path() / "opamp.lib", kNetlistDocument, false));
    ASSERT_NE(deck, nullptr);
    deck->SetCursorPosition(12);
    deck->CreateSymbol();
    g_libSymPath = savedSymbols;
    auto* symbol = dynamic_cast<SymbolDocument*>(
        documents->Controller().DocumentForPath(folder.path() / "lib/sym/AutoGenerated/opamp.asy"));
    ASSERT_NE(symbol, nullptr) << Narrow(alerts.empty() ? L"" : alerts[0]);
    EXPECT_EQ(symbol->Symbol().nPins, 3u);
    EXPECT_NE(symbol->MainWindow(), nullptr);
}

} // namespace
} // namespace tarvex::test_support
