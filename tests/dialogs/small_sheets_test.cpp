// The small question sheets and the two text views, clicked as a user would:
// the codes each button ends with and what a showing leaves in the sheet.
#include "dialogs/small_questions.h"
#include "dialogs/text_views.h"
#include "platform/alerts.h"
#include "tests/support/gui_test_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// The fixture supplies the parent window, catches alert texts in `alerts` and offers a helper that
// shows a sheet and presses one button.
class SmallSheetsTest : public ::testing::Test {
protected:
    SmallSheetsTest() {
        test_support::EnsureGuiTestApplication();
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        window.resize(400, 300);
        window.show();
    }
    ~SmallSheetsTest() override { platform::SetAlertSink(m_previousSink); }

    // Shows the sheet on the window, clicks the named button and returns the code (-1: none came).
    int ShowAndClick(SmallSheet& sheet, bool isNew, const char* button) {
        int code = -1;
        // The callback writes to a local variable, so this helper is for buttons that end the
        // sheet. Where a click must leave the sheet open, the test shows the sheet itself and
        // keeps its own code.
        ShowSmallSheet(sheet, &window, isNew, [&code](int c) { code = c; });
        auto* target = sheet.findChild<QPushButton*>(QString::fromLatin1(button));
        // -2 sets a wrong button name apart from a button that was clicked but gave no answer.
        if (!target) return -2;
        target->click();
        return code;
    }

    // Must stay above `window`: members are initialised in the order they are declared, and Qt
    // needs its application before the first widget.
    bool m_applicationMade = (test_support::EnsureGuiTestApplication(), true);  // before any widget
    QMainWindow window;
    std::vector<std::wstring> alerts;

private:
    platform::AlertSink m_previousSink;
};

TEST_F(SmallSheetsTest, ButtonCodes) {
    WarnUsingTempVar temp(&window);
    AskToMakeSymbol symbol(&window);
    VerifyWantBUSed bus(&window);
    OKorNewLine ret(&window);
    AskIfCombineComplexData combine(&window);
    const struct {
        SmallSheet* sheet;
        const char* button;
        int code;
    } cases[] = {
        {&temp, "okButton", 1},    {&temp, "cancelButton", 0},  {&symbol, "yesButton", 1}, {&symbol, "noButton", 0},
        {&symbol, "cancelButton", 0}, {&bus, "yesButton", 1},   {&bus, "noButton", 0},     {&ret, "okButton", 2},
        {&ret, "newLineButton", 1}, {&ret, "cancelButton", 0}, {&combine, "yesButton", 1}, {&combine, "noButton", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowAndClick(*c.sheet, false, c.button), c.code) << c.button;
}

TEST_F(SmallSheetsTest, MissingModelMessageAndReset) {
    WarnMissingModel sheet(&window);
    // With just a model name given, the sheet composes the message itself. Both strings are empty
    // after the showing, so a name or message can't slip into the next question and must be set
    // each time.
    sheet.m_model = L"2N9999";
    EXPECT_EQ(ShowAndClick(sheet, true, "okButton"), 1);
    EXPECT_EQ(sheet.m_text->text().toStdWString(),
              L"Missing model definition for 2N9999\n\nPress OK to continue the simulation with the default model or "
              L"Cancel to quit now.");
    EXPECT_TRUE(sheet.m_model.empty());
    EXPECT_TRUE(sheet.m_message.empty());
    // A message that is given is shown word for word in place of the composed one.
    sheet.m_message = L"The engine's own words.";
    EXPECT_EQ(ShowAndClick(sheet, false, "cancelButton"), 0);
    EXPECT_EQ(sheet.m_text->text().toStdWString(), L"The engine's own words.");
    EXPECT_TRUE(sheet.m_model.empty());
}

// The question sizes itself to its text, also when the text comes after the sheet
// was shown (a sheet made for the engine's first question): every line shows whole.
TEST_F(SmallSheetsTest, MissingModelQuestionIsNotClipped) {
    const std::wstring names[] = {L"TVN1",
                                  L"A_MODEL_NAME_LONGER_THAN_THE_SHEET_IS_WIDE_AT_FIRST_SIGHT_1234567890"};
    for (const std::wstring& name : names) {
        WarnMissingModel sheet(&window);
        sheet.m_model = name;
        ShowSmallSheet(sheet, &window, true, [](int) {});
        // Layout and resizing may still be waiting as events after the show, so they are run
        // before any geometry is read.
        QApplication::processEvents();
        const QLabel* text = sheet.m_text;
        const QRect shown = text->geometry();
        // heightForWidth gives the height the wrapped text needs at the label's present width. A
        // smaller label would cut off its last lines.
        EXPECT_GE(shown.height(), text->heightForWidth(shown.width()))
            << QString::fromStdWString(name).toStdString();
        // The label must also be wide enough for the fixed opening words on one line, so that the
        // sheet doesn't pass by being narrow and tall.
        EXPECT_GE(shown.width(),
                  text->fontMetrics().horizontalAdvance(QStringLiteral("Missing model definition for")));
        EXPECT_TRUE(sheet.rect().contains(shown)) << QString::fromStdWString(name).toStdString();
        sheet.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    }
}

TEST_F(SmallSheetsTest, InstancePickerTakesEachShowingsList) {
    InstancePicker picker(&window);
    picker.m_instanceList = {L"X1", L"X2", L"X3"};
    picker.m_Ninstances = 3;
    EXPECT_EQ(ShowAndClick(picker, true, "cancelButton"), 0);
    // Only the list is set for the second showing. The pop-up must then hold two names, with none
    // left over from the first three.
    picker.m_instanceList = {L"U7", L"U8"};
    int code = -1;
    ShowSmallSheet(picker, &window, false, [&code](int c) { code = c; });
    ASSERT_EQ(picker.m_instancePopUp->count(), 2);
    // The list is already empty while the sheet is still open, because the showing has moved its
    // names into the pop-up. A caller has to fill it before each showing.
    EXPECT_TRUE(picker.m_instanceList.empty());
    picker.m_instancePopUp->setCurrentIndex(1);
    picker.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(picker.m_instance, L"U8");
}

TEST_F(SmallSheetsTest, BlockNavigatorAnswersWhetherSomethingChanged) {
    BlockNavigator navigator(&window);
    // Sets all the inputs again. The second showing leaves m_paramsVisible true, so without this
    // the third would start from a changed state.
    const auto fill = [&navigator] {
        navigator.m_symbolPath = L"/nowhere/amp.asy";
        navigator.m_schematicPath = L"/nowhere/amp.asc";
        navigator.m_reference = L"X1";
        navigator.m_params = L"gain=10";
        navigator.m_referenceVisible = true;
        navigator.m_paramsVisible = false;
    };
    fill();
    int code = -1;
    ShowSmallSheet(navigator, &window, true, [&code](int c) { code = c; });
    EXPECT_EQ(navigator.m_referenceField->text(), QStringLiteral("X1"));
    QTest::keyClicks(navigator.m_referenceField, QStringLiteral("  "));  // blanks typed after the name
    navigator.m_OKbutton->click();
    // The field holds "X1" and two blanks, which are trimmed before the comparison, so nothing
    // counts as changed and the name is stored without them.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(navigator.m_reference, L"X1");

    fill();
    ShowSmallSheet(navigator, &window, false, [&code](int c) { code = c; });
    // A visibility box alone counts as a change, with all the texts left as they were.
    navigator.m_paramsVisibleButton->click();
    navigator.m_OKbutton->click();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(navigator.m_paramsVisible);

    // A file that cannot be opened: the alert, and the sheet stays.
    fill();
    code = -1;
    ShowSmallSheet(navigator, &window, false, [&code](int c) { code = c; });
    navigator.findChild<QPushButton*>(QStringLiteral("openSymbolButton"))->click();
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(navigator.isVisible());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], L"Trouble opening file /nowhere/amp.asy: the file does not exist.");
    // The failed opening left the sheet up, so the test closes it itself.
    navigator.reject();
}

TEST_F(SmallSheetsTest, BusQuestionShowsTheOpenersMessage) {
    VerifyWantBUSed bus(&window);
    // The opener composes the whole text, and the sheet must show it unaltered, with its quotes
    // and line breaks.
    bus.m_msg = L"\"D[0:3]\" is a the name of a BUS with 4 conductors:\n\n m1, m2, m3, and m4\n\n Is this what you want?";
    EXPECT_EQ(ShowAndClick(bus, true, "yesButton"), 1);
    EXPECT_EQ(bus.m_text->text().toStdWString(), bus.m_msg);
}

TEST_F(SmallSheetsTest, ExpressionFieldKeys) {
    TVtextView field(&window);
    field.show();
    int oks = 0;
    int cancels = 0;
    field.onOK = [&oks] { ++oks; };
    field.onCancel = [&cancels] { ++cancels; };
    QTest::keyClicks(&field, QStringLiteral("V(out)"));
    // Two steps left from the end of "V(out)" take the caret from 6 to 4, between "u" and "t", so
    // the typed x gives "V(ouxt)".
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("V(ouxt)"));
    // Return and Escape go to the two callbacks, one call each, and must not enter the text: no
    // line break may appear in the field.
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("V(ouxt)"));
}

TEST_F(SmallSheetsTest, LogViewTabsAndEscape) {
    auto* top = new QMainWindow;
    auto* view = new ESCtextView(top);
    top->setCentralWidget(view);
    top->show();
    view->SetTabs();
    // The second call must replace the stops, not add to them: 8 are expected, at 120, 240 and so
    // on up to 960.
    view->SetTabs();
    const std::vector<double> stops = view->TabStopPoints();
    ASSERT_EQ(stops.size(), 8u);
    for (std::size_t i = 0; i < stops.size(); ++i) EXPECT_NEAR(stops[i], 120.0 * (i + 1), 1e-9);
    EXPECT_TRUE(view->isReadOnly());
    // The key goes to the text view, but it is the window around it that must disappear.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(top->isVisible());
    // Deleting the window takes the view with it as its child. This relies on Escape hiding the
    // window without deleting it; otherwise it would be deleted twice.
    delete top;
}

// A log far taller than the screen: the window stays on the screen with its
// Close button, and the text scrolls instead; short or long, every line is there.
TEST_F(SmallSheetsTest, TextWindowFitsTheScreenAndScrollsItsText) {
    // availableGeometry leaves out what the desktop keeps for itself, such as a task bar, and is
    // in global coordinates like the geometry of a top-level window.
    const QRect free = window.screen()->availableGeometry();
    struct Case {
        int lines;
        // Whether the text is expected to be too tall for its view.
        bool scrolls;
    };
    for (const Case c : {Case{3, false}, Case{5000, true}}) {
        SCOPED_TRACE(c.lines);
        QString text;
        for (int i = 0; i < c.lines; ++i) text += QStringLiteral("line %1 of the log\n").arg(i + 1);
        auto* log = new TextWindow(&window, QStringLiteral("spiceErrorLog"));
        log->ShowText(QStringLiteral("SPICE Error Log"), text);
        ASSERT_TRUE(log->isVisible());
        EXPECT_EQ(log->windowTitle(), QStringLiteral("SPICE Error Log"));
        EXPECT_EQ(log->View()->toPlainText(), text);
        EXPECT_TRUE(free.contains(log->geometry())) << log->height() << " within " << free.height();
        // A scroll bar's maximum is 0 when all the text fits, so 3 lines must give 0 and 5000
        // lines more than 0.
        EXPECT_EQ(log->View()->verticalScrollBar()->maximum() > 0, c.scrolls);
        auto* close = log->findChild<QPushButton*>(QStringLiteral("spiceErrorLogClose"));
        ASSERT_NE(close, nullptr);
        // The button's centre is in its own coordinates, so it is mapped to global ones before it
        // is compared with the screen area.
        EXPECT_TRUE(free.contains(close->mapToGlobal(close->rect().center())));
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(log->isVisible());
        // The Close button must hide the window without deleting it, as the test still asks for
        // its visibility and then deletes it here.
        delete log;
    }
}

} // namespace
} // namespace tarvex
