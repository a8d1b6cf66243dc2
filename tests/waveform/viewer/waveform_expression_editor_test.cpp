// The trace expression sheet that a right click on a trace label opens: a new
// text is stored without its blanks as one undo step, the pane autoranges and
// the trace redraws there; the trace's own name takes its expression away; a
// text that does not compile is refused with the expression language's
// message and stays in the sheet; the same text and colour change nothing.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "waveform/data/wave_expr_records.h"
#include "waveform/viewer/plot_expression_editor.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tarvex::test_support {
namespace {

class WaveformExpressionEditor : public WaveformWindowFixture {
protected:
    PlotExpressionEditor* OpenOnLabel(PlotView& view) {
        view.Picture();
        SendViewButton(view, QEvent::MouseButtonPress, TraceLabelCentre(view, 0), Qt::RightButton);
        PlotExpressionEditor* editor = view.ExpressionEditor();
        if (editor) ProcessEventsUntil([editor] { return editor->isVisible(); });
        return editor;
    }
    static void Type(PlotExpressionEditor& editor, const char* text) {
        editor.TextView()->selectAll();
        QTest::keyClicks(editor.TextView(), QString::fromLatin1(text));
    }
};

TEST_F(WaveformExpressionEditor, EditsTheTraceRefusesWhatDoesNotCompileAndRedraws) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    PlotViewModel& model = document->Model();
    model.AddTracesByText(L"V(out)");
    PlotView& view = *document->View();
    PlotExpressionEditor* editor = OpenOnLabel(view);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->TextView()->toPlainText(), QStringLiteral("V(out)"));

    const std::uint32_t history = model.HistoryIndex();
    Type(*editor, "V( out ) * 2");
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    const sPane& pane = model.Panes()[0];
    EXPECT_EQ(pane.m_traces[0].expression, L"V(out)*2");
    EXPECT_EQ(model.HistoryIndex(), history + 1);
    // Autoranged to the doubled wave, which the picture shows near its top.
    EXPECT_GE(pane.m_yHigh[0], 1.9);
    EXPECT_LE(pane.m_yHigh[0], 2.5);
    const QImage& picture = view.Picture();
    const QColor colour = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    EXPECT_LT(TraceRowOffset(picture, ColumnOfAbscissa(pane, 4.9e-3), RowOfValue(pane, picture.height(), 0, 2.0),
                             colour),
              4.0);

    // What does not compile is refused with the compiler's own words.
    editor = OpenOnLabel(view);
    Type(*editor, "V(out) * (2");
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    ASSERT_NE(editor->Alert(), nullptr);
    WaveRealExpr record;
    const std::wstring expected =
        CompileRealWaveExpr(&record, L"V(out)*(2", document->DataSet(), false, false, false);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(editor->Alert()->text().toStdWString(), expected);
    editor->Alert()->done(0);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->TextView()->toPlainText(), QStringLiteral("V(out)*(2"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(pane.m_traces[0].expression, L"V(out)*2");

    // The same text in another case and the same colour: nothing changes.
    const std::uint32_t before = model.HistoryIndex();
    editor = OpenOnLabel(view);
    Type(*editor, "v(OUT)*2");
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_EQ(model.HistoryIndex(), before);

    // Another colour alone recolours, as one step.
    editor = OpenOnLabel(view);
    editor->ColorPopUp()->setCurrentIndex(5);
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_EQ(pane.m_traces[0].flags & 0x1FFFFu, 6u);
    EXPECT_EQ(pane.m_traces[0].expression, L"V(out)*2");
    EXPECT_EQ(model.HistoryIndex(), before + 1);

    // The trace's own name, in any case, takes the expression away.
    editor = OpenOnLabel(view);
    Type(*editor, "v(out)");
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.m_traces[0].expression.empty());
    EXPECT_EQ(pane.m_traces[0].Text(), L"V(out)");
    view.Picture();
    EXPECT_LE(pane.m_yHigh[0], 1.25);
}

} // namespace
} // namespace tarvex::test_support
