// The colour editor sheet on a window: the number fields clamp into the sliders,
// Defaults, Cancel and OK act on the process-wide palette, and the example
// pictures are drawn in the palette and pick the entry under a click.
#include "app/gui/colour_editor_sheet.h"
#include "app/gui/colour_example_views.h"
#include "app/gui/colour_palette_editor.h"
#include "engine/netlist/solver_globals.h"
#include "platform/settings.h"
#include "shell/colour_palette.h"
#include "support/offscreen_gui_app.h"
#include "support/user_home_folder.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvex {
namespace {

// Opens the editor on a window of its own and puts the palette back afterwards.
class ColourEditorSheetFixture : public ::testing::Test {
protected:
    // The palettes are process-wide variables, so they are copied in the initialiser list, before
    // a test can edit them.
    ColourEditorSheetFixture()
        : m_sch(g_schColor), m_wave(g_waveColor), m_grid(g_gridColor), m_inactive(g_inActiveAxisColor),
          m_net(g_netColor) {
        owner.resize(600, 700);
        owner.show();
    }
    // Puts back all five palette variables, including changes a test made directly and changes
    // kept by OK.
    ~ColourEditorSheetFixture() override {
        g_schColor = m_sch;
        g_waveColor = m_wave;
        g_gridColor = m_grid;
        g_inActiveAxisColor = m_inactive;
        g_netColor = m_net;
    }

    // Clears the code of the previous closing, so that a value in it afterwards comes from this
    // editor. The callback writes to the fixture's member, which lives longer than the call to
    // Open.
    ColorPaletteEditor& Open(int pane) {
        code.reset();
        OpenColourPaletteEditor(&owner, pane, [this](int c) { code = c; });
        ColorPaletteEditor* editor = owner.findChild<ColorPaletteEditor*>();
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        return *editor;
    }

    // Selecting first makes the keys replace the old number. The keys arrive one by one, so the
    // field passes through 3 and 30 on the way to 300.
    static void Type(QLineEdit* field, const char* text) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }

    test_support::UserHomeFolder home;
    QApplication& app = test_support::OffscreenGuiApp(); // before any widget
    QWidget owner;
    // Empty until the editor reports its closing, which keeps a Cancel with code 0 apart from no
    // report at all.
    std::optional<int> code;

private:
    std::array<std::uint32_t, 13> m_sch;
    std::array<std::uint32_t, g_waveColorCount> m_wave;
    std::uint32_t m_grid, m_inactive;
    std::array<std::uint32_t, 5> m_net;
};

TEST_F(ColourEditorSheetFixture, OpensOnTheTabAskedForWithItsFirstEntry) {
    struct Case {
        int pane;
        int tab;
        int entries;
        const char* first;
    };
    // Panes 1, 3 and 2 have tabs of their own; 0 and 7 stand for numbers outside that range, which
    // fall back to the schematic tab.
    const Case cases[] = {
        {1, ColorPaletteEditor::m_waveformTab, 16, "Trace  V(1)"},
        {3, ColorPaletteEditor::m_netlistTab, 5, "Normal Text"},
        {2, ColorPaletteEditor::m_schematicTab, 13, "Wires"},
        {0, ColorPaletteEditor::m_schematicTab, 13, "Wires"},
        {7, ColorPaletteEditor::m_schematicTab, 13, "Wires"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        ColorPaletteEditor& editor = Open(c.pane);
        EXPECT_EQ(editor.m_tabview->currentIndex(), c.tab);
        EXPECT_EQ(editor.m_selectedItem->count(), c.entries);
        EXPECT_EQ(editor.m_selectedItem->currentIndex(), 0);
        EXPECT_EQ(editor.m_selectedItem->currentText(), QString::fromLatin1(c.first));
        // Another tab starts at its first entry too.
        editor.m_selectedItem->setCurrentIndex(3);
        // Picks a different one of the three tabs, wrapping from 2 to 0. The pop-up was moved to
        // entry 3 just before, so an index of 0 afterwards must come from the change of tab.
        editor.m_tabview->setCurrentIndex((c.tab + 1) % 3);
        EXPECT_EQ(editor.m_selectedItem->currentIndex(), 0);
        QTest::mouseClick(editor.m_cancelButton, Qt::LeftButton);
    }
}

TEST_F(ColourEditorSheetFixture, ANumberFieldMovesItsSliderClampedAndKeepsTheText) {
    struct Case {
        const char* typed;
        int channel;
        int slider;
    };
    // Channels are 0 red, 1 green and 2 blue. 300 is cut to 255, -7 is raised to 0 and text that
    // is no number counts as 0, while 128 passes unchanged. None of the results equals the
    // starting 0x40, so each case has to move its slider.
    const Case cases[] = {{"300", 0, 255}, {"-7", 1, 0}, {"abc", 2, 0}, {"128", 1, 128}};
    g_schColor[0] = 0x404040; // "Wires", the schematic tab's first entry
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ColorPaletteEditor& editor = Open(2);
        const auto k = static_cast<std::size_t>(c.channel);
        Type(editor.m_text[k], c.typed);
        EXPECT_EQ(editor.m_slider[k]->value(), c.slider);
        // Only the slider and the colour are clamped; the field still reads 300 or abc, as typed.
        EXPECT_EQ(editor.m_text[k]->text(), QString::fromUtf8(c.typed));
        // Red is the lowest byte. For 128 in channel 1 the shift is 8 bits, so the green byte must
        // read 0x80 while the others are not looked at.
        EXPECT_EQ((g_schColor[0] >> (8 * c.channel)) & 0xFF, static_cast<std::uint32_t>(c.slider));
        // OK keeps the edit, so the starting colour is put back by hand for the next case.
        g_schColor[0] = 0x404040;
        QTest::mouseClick(editor.m_OKbutton, Qt::LeftButton);
    }
}

TEST_F(ColourEditorSheetFixture, DefaultsRestoresTheShownTabsPaletteOnly) {
    // Unlike the expected defaults, so a palette that was restored can be told from one left
    // alone.
    constexpr std::uint32_t kEdited = 0x123456;
    struct Case {
        int pane;
        bool sch, wave, net; // which palettes come back to their defaults
        int blueOfFirstEntry;
    };
    const Case cases[] = {
        {2, true, false, false, 0xFF}, // wires: blue
        {1, false, true, false, 0x00}, // trace V(1): green
        {3, false, false, true, 0x00}, // normal text: black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        // Every palette is edited before the editor opens, so the sheet starts from these values
        // and not from the defaults.
        g_schColor.fill(kEdited);
        g_waveColor.fill(kEdited);
        g_gridColor = g_inActiveAxisColor = kEdited;
        g_netColor.fill(kEdited);
        ColorPaletteEditor& editor = Open(c.pane);
        QTest::mouseClick(editor.m_defaultsButton, Qt::LeftButton);
        // Arrays full of the edited colour are what the palettes of the other two tabs must still
        // equal, entry for entry.
        std::array<std::uint32_t, 13> sch;
        sch.fill(kEdited);
        std::array<std::uint32_t, g_waveColorCount> wave;
        wave.fill(kEdited);
        std::array<std::uint32_t, 5> net;
        net.fill(kEdited);
        EXPECT_EQ(g_schColor, c.sch ? g_schColorDefault : sch);
        EXPECT_EQ(g_waveColor, c.wave ? g_waveColorDefault : wave);
        // The grid and the inactive axis are separate variables but go with the waveform tab: they
        // return to their defaults there and keep the edit on the other tabs.
        EXPECT_EQ(g_gridColor, c.wave ? 0x646464u : kEdited);
        EXPECT_EQ(g_inActiveAxisColor, c.wave ? 0x969696u : kEdited);
        EXPECT_EQ(g_netColor, c.net ? g_netColorDefault : net);
        // The slider must follow the restored colour as well. It stood at 0x12, the blue byte of
        // 0x123456, and for the wires has to move to 0xFF.
        EXPECT_EQ(editor.m_slider[2]->value(), c.blueOfFirstEntry);
        QTest::mouseClick(editor.m_OKbutton, Qt::LeftButton);
    }
    // The component body's default is darker than the blue the program starts with.
    EXPECT_EQ(g_schColorDefault[2], 0x7F0000u);
}

TEST_F(ColourEditorSheetFixture, CancelRestoresAllThreeTabsAndOKKeepsAndStoresThem) {
    CreateSolverGlobals();
    struct Case {
        const char* how;
        std::function<void(ColorPaletteEditor&)> close;
        int code;
        bool kept;
    };
    // OK comes last because its edits stay in the palettes; the two cancelling cases before it
    // therefore start from colours not yet changed here.
    const Case cases[] = {
        {"Cancel", [](ColorPaletteEditor& e) { QTest::mouseClick(e.m_cancelButton, Qt::LeftButton); }, 0,
         false},
        {"Escape", [](ColorPaletteEditor& e) { QTest::keyClick(&e, Qt::Key_Escape); }, 0, false},
        {"OK", [](ColorPaletteEditor& e) { QTest::mouseClick(e.m_OKbutton, Qt::LeftButton); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Copies from before the editor opens, which is the state that Cancel and Escape must
        // bring back on all three tabs, not just the one showing.
        const auto sch = g_schColor;
        const auto wave = g_waveColor;
        const auto net = g_netColor;
        ColorPaletteEditor& editor = Open(2);
        for (int tab : {ColorPaletteEditor::m_schematicTab, ColorPaletteEditor::m_waveformTab,
                        ColorPaletteEditor::m_netlistTab}) {
            // A change of tab selects its first entry, so the slider edits that entry's green
            // byte.
            editor.m_tabview->setCurrentIndex(tab);
            editor.m_slider[1]->setValue(77);
        }
        // Editing is live.
        EXPECT_EQ((g_schColor[0] >> 8) & 0xFF, 77u);
        // The first waveform entry, trace V(1), is element 2 of the palette, not element 0, which
        // is the background.
        EXPECT_EQ((g_waveColor[2] >> 8) & 0xFF, 77u);
        EXPECT_EQ((g_netColor[0] >> 8) & 0xFF, 77u);
        c.close(editor);
        EXPECT_FALSE(editor.isVisible());
        // An empty optional does not equal 0, so this also proves that cancelling called the
        // callback.
        EXPECT_EQ(code, c.code);
        // Checked both ways: after a cancel the palette must equal the copy, and after OK it must
        // differ from it.
        EXPECT_EQ(g_schColor == sch, !c.kept);
        EXPECT_EQ(g_waveColor == wave, !c.kept);
        EXPECT_EQ(g_netColor == net, !c.kept);
        if (c.kept) {
            // A separate Settings object reads the colours back. The number in each key is the
            // index in the palette array, so trace V(1) is found under WaveColor2.
            platform::Settings stored;
            EXPECT_EQ(stored.UInt32("SchematicColor0"), g_schColor[0]);
            EXPECT_EQ(stored.UInt32("WaveColor2"), g_waveColor[2]);
            EXPECT_EQ(stored.UInt32("NetlistEditorColor0"), g_netColor[0]);
        }
    }
}

// Points on the examples are given with y upwards, as the views answer them.
TEST_F(ColourEditorSheetFixture, AClickOnAnExamplePicksTheEntryThatColoursIt) {
    struct Case {
        const char* what;
        int pane;
        // A function and not a point, because the position depends on the view's geometry, which
        // is known only after the editor is open and the view has drawn.
        std::function<QPointF(ColorPaletteEditor&)> point;
        int position;
        const char* hint;
    };
    // Turns a place in the example schematic into view pixels. The coordinates are captured by
    // value since the returned function runs long after this call has ended.
    auto model = [](float x, float y) {
        return [x, y](ColorPaletteEditor& e) {
            return QPointF(e.m_schview->XmapToPixel(x), e.m_schview->YmapToPixel(y));
        };
    };
    // The position is the index in the pop-up, not in the palette array: trace V(5) is entry 4
    // because V(1) is entry 0, and the background is entry 15 although its colour is
    // g_waveColor[0].
    const Case cases[] = {
        {"the junction, where wires meet", 2, model(15, 7), 1, "Click to edit junction color"},
        {"the chip's interior", 2, model(28, 14), 4, "Click to edit component Fill-in color"},
        {"a pin name inside the chip", 2, model(26.6f, 1.6f), 5, "Click to edit component Text color"},
        {"the highlighted capacitor", 2, model(15.5f, 11), 10, "Click to edit highlight color"},
        {"the label of trace 5", 1, [](ColorPaletteEditor& e) { return e.m_rawview->m_label[5].center(); }, 4,
         "Click to edit trace V(5) color"},
        {"the plot's frame", 1,
         [](ColorPaletteEditor& e) { return QPointF(e.m_rawview->m_r.x(), e.m_rawview->m_r.y() + 2); }, 12,
         "Click to edit axis color"},
        {"the waveform background", 1, [](ColorPaletteEditor&) { return QPointF(2, 2); }, 15,
         "Click to edit background color"},
        {"the continuation line", 3, [](ColorPaletteEditor& e) { return e.m_cirview->m_lineBox[2].center(); },
         3, "Click to edit continuation text color"},
        {"a dot command", 3, [](ColorPaletteEditor& e) { return e.m_cirview->m_lineBox[5].center(); }, 2,
         "Click to edit dot command color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorPaletteEditor& editor = Open(c.pane);
        // The three views have different types, so each is cast to the shared base to give the
        // conditional one type.
        ColourExampleView* view = c.pane == 1   ? static_cast<ColourExampleView*>(editor.m_rawview)
                                  : c.pane == 3 ? static_cast<ColourExampleView*>(editor.m_cirview)
                                                : static_cast<ColourExampleView*>(editor.m_schview);
        view->grab(); // the pictures' geometry is set when they draw
        const QPointF point = c.point(editor);
        // Qt counts y downwards from the top, so the height turns the point over: in a view 200
        // pixels high, a y of 2 becomes row 198.
        const QPoint at(static_cast<int>(point.x()), view->height() - static_cast<int>(point.y()));
        // A move with no button held, delivered directly to the view: hovering alone must change
        // the hint, before the click selects anything.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        EXPECT_EQ(editor.m_hint->text(), QString::fromLatin1(c.hint));
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        EXPECT_EQ(editor.m_selectedItem->currentIndex(), c.position);
        QTest::mouseClick(editor.m_cancelButton, Qt::LeftButton);
    }
}

TEST_F(ColourEditorSheetFixture, TheExamplesPaintTheirPiecesInThePaletteColours) {
    constexpr std::uint32_t kMarked = 0x2040E0; // red E0, green 40, blue 20
    struct Case {
        const char* what;
        int pane;
        // Points into the live palette, so that the loop can mark exactly the colour under test.
        std::uint32_t* entry;
        std::function<QPointF(ColorPaletteEditor&)> point;
    };
    auto model = [](float x, float y) {
        return [x, y](ColorPaletteEditor& e) {
            return QPointF(e.m_schview->XmapToPixel(x), e.m_schview->YmapToPixel(y));
        };
    };
    const Case cases[] = {
        {"the junction", 2, &g_schColor[1], model(15, 7)},
        {"the chip's interior", 2, &g_schColor[4], model(28, 14)},
        {"the waveform background", 1, &g_waveColor[0], [](ColorPaletteEditor&) { return QPointF(3, 3); }},
        {"the netlist background", 3, &g_netColor[4],
         [](ColorPaletteEditor& e) { return QPointF(e.m_cirview->width() - 3, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *c.entry = kMarked;
        // Opened after the entry is marked, so Cancel below goes back to the marked colour; the
        // original returns only with the fixture's destructor.
        ColorPaletteEditor& editor = Open(c.pane);
        QWidget* view = c.pane == 1   ? static_cast<QWidget*>(editor.m_rawview)
                        : c.pane == 3 ? static_cast<QWidget*>(editor.m_cirview)
                                      : static_cast<QWidget*>(editor.m_schview);
        // This first picture is thrown away. Drawing it sets the geometry that the point is worked
        // out from, and the second one is the picture examined.
        view->grab();
        const QPointF point = c.point(editor);
        const QImage picture = view->grab().toImage();
        // The same flip from upward to downward y as for the clicks. The point must lie on a plain
        // area, since the comparison with the marked colour is exact.
        const QColor pixel =
            picture.pixelColor(static_cast<int>(point.x()), view->height() - static_cast<int>(point.y()));
        EXPECT_EQ(pixel, QColor(0xE0, 0x40, 0x20)) << pixel.name().toStdString();
        QTest::mouseClick(editor.m_cancelButton, Qt::LeftButton);
    }
}

TEST(WavePaletteContrast, MeasuresTheRatioOfTwoColours) {
    // White on black gives 1.05 / 0.05 = 21, the largest ratio, and the order of the two colours
    // makes no difference.
    EXPECT_DOUBLE_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0xFFFFFF, 0x000000), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x123456, 0x123456), 1.0);
    // Blue adds little to luminance: (0.0722 + 0.05) / 0.05 is about 2.44. Red gives (0.2126 +
    // 0.05) / 0.05, about 5.25. The pair would swap if the bytes were read as RGB.
    EXPECT_LT(ContrastRatio(0xFF0000, 0x000000), 4.5); // pure blue on black
    EXPECT_NEAR(ContrastRatio(0x0000FF, 0x000000), 5.25, 0.01); // pure red on black
}

// Every built-in trace colour, and the axis, read on the screen's black and,
// in the print table, on white paper.
TEST(WavePaletteContrast, BuiltInColoursReadOnTheirBackground) {
    // Starts at 1 because entry 0 is the background, whose ratio to itself is 1.
    for (std::size_t k = 1; k < g_waveColorDefault.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(ContrastRatio(g_waveColorDefault[k], g_waveColorDefault[0]), 4.5);
        EXPECT_GE(ContrastRatio(g_wavePrintPalette.wave[k], g_wavePrintPalette.wave[0]), 4.5);
    }
    EXPECT_EQ(g_wavePrintPalette.wave[0], 0xFFFFFFu);
    EXPECT_GE(ContrastRatio(g_wavePrintPalette.inActiveAxis, 0xFFFFFF), 4.5);
    EXPECT_GE(ContrastRatio(g_wavePrintPalette.grid, 0xFFFFFF), 4.5);
}

TEST(WavePaletteContrast, PrintTakesThePrintTableForBuiltInColoursAndKeepsTheUsersOwn) {
    // This test runs without the fixture, so it saves the two variables it changes and puts them
    // back at the end.
    const auto wave = g_waveColor;
    const std::uint32_t grid = g_gridColor;
    g_waveColor = g_waveColorDefault;
    g_waveColor[3] = 0x00FFFF; // yellow, chosen by the user: it stays, although it is faint on paper
    g_gridColor = 0x969696;    // the grid's first-start value is built in as well
    const WavePalette print = PrintWavePalette();
    // The choice is made entry by entry: only element 3 differs from its built-in colour and stays
    // yellow, while the rest, background included, come from the print table.
    for (std::size_t k = 0; k < print.wave.size(); ++k)
        EXPECT_EQ(print.wave[k], k == 3 ? 0x00FFFFu : g_wavePrintPalette.wave[k]) << k;
    EXPECT_EQ(print.grid, g_wavePrintPalette.grid);
    // On screen nothing is replaced, so the user's colour and the built-in ones pass through as
    // they are.
    EXPECT_EQ(ScreenWavePalette().wave, g_waveColor);
    g_waveColor = wave;
    g_gridColor = grid;
}

} // namespace
} // namespace tarvex
