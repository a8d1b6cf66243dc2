// Choosing the .step runs a pane draws: the sheet opened from the View menu
// over a ten-step run, rows picked with simulated clicks, sorted by a header
// click, applied to one pane or to all; only the chosen runs are drawn and the
// cursor steps across the chosen runs alone.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "tests/support/window_test_helpers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/viewer/cursor_readout_window.h"
#include "waveform/viewer/step_selection_sheet.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace tarvex::test_support {
namespace {

// Ten steps of the series resistor, 100 to 1000 ohms.
const std::string kTenStepDeck = "rc ten steps\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out {r}\nC1 out 0 1u\n"
                                 ".step param r 100 1000 100\n.tran 5m\n.end\n";

class StepSelection : public WaveformWindowFixture {
protected:
    WaveformDocument* OpenTenSteps() {
        WaveformDocument* document = Open(RunDeckWithLog(kTenStepDeck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(L"V(out)");
        document->View()->Picture();
        return document;
    }
    static QAction* SelectStepsCommand(WaveformDocument& document) {
        QMenu* view = MenuTitled(document.MainWindow(), QStringLiteral("View"));
        if (!view) return nullptr;
        emit view->aboutToShow();
        for (QAction* a : view->actions())
            if (a->text() == QStringLiteral("Select Steps")) return a;
        return nullptr;
    }
    // The sheet opened by the View menu's command.
    static SelectSteps* OpenSheet(WaveformDocument& document) {
        QAction* command = SelectStepsCommand(document);
        if (!command || !command->isEnabled()) return nullptr;
        command->trigger();
        auto* sheet = document.MainWindow()->findChild<SelectSteps*>(QStringLiteral("selectStepsSheet"));
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }
    static int RowOfStep(SelectSteps& sheet, std::uint32_t step) {
        for (int r = 0; r < sheet.Table()->rowCount(); ++r)
            if (sheet.StepOfRow(r) == step) return r;
        return -1;
    }
    static void ClickRow(SelectSteps& sheet, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTableWidget* table = sheet.Table();
        const QModelIndex index = table->model()->index(row, 0);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, table->visualRect(index).center());
    }
    static void ClickHeader(SelectSteps& sheet, int column) {
        QHeaderView* header = sheet.Table()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }
    // Picks exactly these steps: a plain click on the first, Ctrl-clicks on the others.
    static void ChooseSteps(SelectSteps& sheet, const std::vector<std::uint32_t>& steps) {
        for (std::size_t k = 0; k < steps.size(); ++k)
            ClickRow(sheet, RowOfStep(sheet, steps[k]), k == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    static void PressOk(SelectSteps& sheet) {
        sheet.findChild<QPushButton*>(QStringLiteral("stepOK"))->click();
    }
    static std::set<std::uint32_t> SelectedSteps(SelectSteps& sheet) {
        std::set<std::uint32_t> steps;
        for (const QModelIndex& row : sheet.Table()->selectionModel()->selectedRows())
            steps.insert(sheet.StepOfRow(row.row()));
        return steps;
    }
    static std::vector<std::uint32_t> StepColumn(SelectSteps& sheet) {
        std::vector<std::uint32_t> steps;
        for (int r = 0; r < sheet.Table()->rowCount(); ++r)
            steps.push_back(sheet.Table()->item(r, 0)->text().toUInt());
        return steps;
    }
    // The runs drawn in pane `p`: with one trace each run has its own colour,
    // run k palette entry 2 + k.
    static std::set<std::uint32_t> DrawnRuns(PlotView& view, int p) {
        view.Redraw();
        const QImage& picture = view.Picture();
        std::set<std::uint32_t> runs;
        for (std::uint32_t k = 0; k < 10; ++k)
            if (CountColor(picture, view.Model().Panes()[static_cast<std::size_t>(p)].m_plotRect,
                           PaletteColor(static_cast<int>(2 + k))) > 0)
                runs.insert(k);
        return runs;
    }
};

using Steps = std::set<std::uint32_t>;

TEST_F(StepSelection, ChosenStepsAloneAreDrawnAndTheCursorStepsAcrossThem) {
    WaveformDocument* document = OpenTenSteps();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    ASSERT_EQ(DrawnRuns(view, 0), (Steps{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A cursor on the first run.
    SendViewMouse(view, QEvent::MouseButtonPress, TraceLabelCentre(view, 0));
    SendViewMouse(view, QEvent::MouseButtonRelease, TraceLabelCentre(view, 0));
    RealCursorReadout* readout = view.RealReadout();
    ASSERT_NE(readout, nullptr);
    view.setFocus();
    const auto runField = [&] { return readout->FieldText("m_run0"); };
    for (int k = 0; k < 10; ++k)
        QTest::keyClick(&view, Qt::Key_Down);
    ASSERT_NE(runField().find(L"Run: 1/10"), std::wstring::npos) << runField();

    SelectSteps* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    QTableWidget* table = sheet->Table();
    ASSERT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("R"));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("300"));
    EXPECT_FALSE(table->isColumnHidden(1));
    EXPECT_TRUE(table->isColumnHidden(2));
    EXPECT_TRUE(sheet->ApplyAll()->isHidden()); // one pane only
    EXPECT_EQ(SelectedSteps(*sheet).size(), 10u);

    ChooseSteps(*sheet, {2, 5, 9});
    EXPECT_EQ(SelectedSteps(*sheet), (Steps{2, 5, 9}));
    PressOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(view.Model().Panes()[0].m_stepMask, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(DrawnRuns(view, 0), (Steps{2, 5, 9}));

    // The cursor has left the hidden run for the nearest chosen one, and the
    // readout says so; Up and Down go from one chosen run to the next.
    EXPECT_NE(runField().find(L"R=300"), std::wstring::npos) << runField();
    EXPECT_NE(runField().find(L"Run: 3/10"), std::wstring::npos) << runField();
    const std::pair<Qt::Key, const wchar_t*> presses[] = {{Qt::Key_Up, L"Run: 6/10"},  {Qt::Key_Up, L"Run: 10/10"},
                                                          {Qt::Key_Up, L"Run: 10/10"}, {Qt::Key_Down, L"Run: 6/10"},
                                                          {Qt::Key_Down, L"Run: 3/10"}, {Qt::Key_Down, L"Run: 3/10"}};
    for (const auto& [key, expected] : presses) {
        QTest::keyClick(&view, key);
        EXPECT_NE(runField().find(expected), std::wstring::npos) << runField();
    }

    // Opened again, the sheet shows the drawn runs selected.
    sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SelectedSteps(*sheet), (Steps{2, 5, 9}));
    sheet->findChild<QPushButton*>(QStringLiteral("stepCancel"))->click();
    EXPECT_EQ(view.Model().Panes()[0].m_stepMask, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(StepSelection, HeaderClicksSortAndKeepTheSelection) {
    WaveformDocument* document = OpenTenSteps();
    ASSERT_NE(document, nullptr);
    SelectSteps* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    ChooseSteps(*sheet, {2, 7});
    struct Case {
        int column;
        std::vector<std::uint32_t> rows;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, // by R, ascending
        {1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, // a second click: descending
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, // by step, ascending
        {0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        ClickHeader(*sheet, c.column);
        EXPECT_EQ(StepColumn(*sheet), c.rows) << "column " << c.column;
        EXPECT_EQ(SelectedSteps(*sheet), (Steps{2, 7}));
    }
    // Opened again, the same sheet keeps its row order.
    sheet->findChild<QPushButton*>(QStringLiteral("stepCancel"))->click();
    ASSERT_EQ(OpenSheet(*document), sheet);
    EXPECT_EQ(StepColumn(*sheet), (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    ChooseSteps(*sheet, {2, 7});
    // Nothing selected: OK says so and the sheet stays, the mask unchanged.
    ClickRow(*sheet, RowOfStep(*sheet, 2), Qt::ControlModifier);
    ClickRow(*sheet, RowOfStep(*sheet, 7), Qt::ControlModifier);
    ASSERT_TRUE(SelectedSteps(*sheet).empty());
    PressOk(*sheet);
    ASSERT_NE(sheet->ShownMessage(), nullptr);
    EXPECT_EQ(sheet->ShownMessage()->text(), QStringLiteral("No steps are selected."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(document->View()->Model().Panes()[0].m_stepMask, std::vector<std::uint8_t>(10, 1));
    sheet->ShownMessage()->accept();
    sheet->findChild<QPushButton*>(QStringLiteral("stepSelectAll"))->click();
    EXPECT_EQ(SelectedSteps(*sheet).size(), 10u);
    PressOk(*sheet);
    EXPECT_EQ(document->View()->Model().Panes()[0].m_stepMask, std::vector<std::uint8_t>(10, 1));
}

// Two parameters with ties in the first: the leading key decides, the keys
// behind it break its ties, and the step index breaks the rest.
TEST(StepSortKeys, ClicksReorderTheKeysAndLaterKeysBreakTies) {
    sStepInfo info;
    info.nParams = 2;
    info.nSteps = 4;
    info.names = {L"r", L"c"};
    info.values = {2, 10, 1, 30, 2, 20, 1, 30}; // (r, c) of steps 0..3
    StepSortKeyList keys{};
    ResetStepSortKeys(keys);
    struct Case {
        int key; // the clicked column's key
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {2, {1, 3, 0, 2}}, // r ascending, ties by step
        {2, {0, 2, 1, 3}}, // r descending
        {3, {0, 2, 1, 3}}, // c ascending; its ties (steps 1, 3) by r, then by step
        {3, {1, 3, 2, 0}}, // c descending
        {1, {0, 1, 2, 3}}, // step
        {1, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        PromoteStepSortKey(keys, c.key);
        std::vector<std::uint32_t> order = {0, 1, 2, 3};
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return CompareStepRows(keys, info, a, b) < 0; });
        EXPECT_EQ(order, c.order) << "key " << c.key;
    }
    EXPECT_EQ(keys[0], -1);
    EXPECT_EQ(keys[1], -3);
    EXPECT_EQ(keys[2], -2);
}

TEST_F(StepSelection, TheChoiceGoesToEveryPaneOnlyWhenAsked) {
    WaveformDocument* document = OpenTenSteps();
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = view.Model();
    model.AddPane();
    model.AddTracesByText(L"V(out)");
    model.SetActivePane(0);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        for (sPane& pane : model.Panes())
            pane.m_stepMask.clear();
        view.Picture();
        SelectSteps* sheet = OpenSheet(*document);
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->ApplyAll()->isHidden());
        EXPECT_TRUE(sheet->ApplyAll()->isChecked());
        if (!all) QTest::mouseClick(sheet->ApplyAll(), Qt::LeftButton, Qt::NoModifier,
                                    QPoint(8, sheet->ApplyAll()->height() / 2)); // on the box
        ChooseSteps(*sheet, {4});
        const std::uint32_t history = model.HistoryIndex();
        PressOk(*sheet);
        EXPECT_EQ(model.HistoryIndex(), history + 1); // an undo point
        EXPECT_EQ(DrawnRuns(view, 0), (Steps{4}));
        EXPECT_EQ(DrawnRuns(view, 1), (all ? Steps{4} : Steps{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

// A new run replaces the step table while the sheet is open: the sheet goes
// at the next action and leaves the masks alone.
TEST_F(StepSelection, ANewStepTableCancelsTheOpenSheet) {
    WaveformDocument* document = OpenTenSteps();
    ASSERT_NE(document, nullptr);
    SelectSteps* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    ChooseSteps(*sheet, {3});
    CRawSimDataSet* set = document->DataSet();
    sStepInfo* former = set->m_stepInfo;
    set->m_stepInfo = new sStepInfo(*former);
    PressOk(*sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(document->View()->Model().Panes()[0].m_stepMask, std::vector<std::uint8_t>(10, 1));
    FreeStepInfo(former);
}

TEST_F(StepSelection, DataThatAreNotSteppedHaveNoStepsToSelect) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    QAction* command = SelectStepsCommand(*document);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled());
    ShowSelectSteps(*document->View(), 0);
    EXPECT_EQ(document->MainWindow()->findChild<SelectSteps*>(), nullptr);
}

TEST_F(StepSelection, SheetOnScreen) {
    WaveformDocument* document = OpenTenSteps();
    ASSERT_NE(document, nullptr);
    QMainWindow* window = document->MainWindow();
    window->resize(900, 560);
    window->show();
    ProcessEventsUntil([&] { return window->isVisible(); });
    SelectSteps* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    ChooseSteps(*sheet, {2, 5, 9});
    ClickHeader(*sheet, 1);
    sheet->Table()->scrollToTop();
    ProcessEventsUntil([&] { return sheet->isVisible() && sheet->Table()->isVisible(); });
    const QImage shot = GrabWindowScreenshot(sheet, "step_selection_sheet");
    // The selected rows stand out from the others in the picture.
    const QTableWidget* table = sheet->Table();
    const QPoint origin = table->viewport()->mapTo(sheet, QPoint(0, 0));
    const auto rowColour = [&](std::uint32_t step) {
        const QRect r = table->visualRect(table->model()->index(RowOfStep(*sheet, step), 0));
        return shot.pixel(origin.x() + r.left() + 2, origin.y() + r.center().y());
    };
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    EXPECT_LT(apart(rowColour(2), rowColour(5)), 8);
    EXPECT_LT(apart(rowColour(2), rowColour(9)), 8);
    EXPECT_GT(apart(rowColour(2), rowColour(0)), 40);
    EXPECT_GT(apart(rowColour(2), rowColour(7)), 40);
    sheet->findChild<QPushButton*>(QStringLiteral("stepCancel"))->click();
}

} // namespace
} // namespace tarvex::test_support
