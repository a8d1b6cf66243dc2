// Closing a document's window the ways a user does (Ctrl+W, the window's close
// button, Ctrl+Q for the whole application) with the "Save changes" question
// answered in turn from a list, and the application's exit recorded instead of
// ending the test program.
#pragma once

#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/gui_application.h"
#include "tests/support/window_test_helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test_support {

enum class CloseWay { Keys, CloseButton, Quit };

struct CloseCase {
    const char* name;
    CloseWay way;
    bool edited;
    platform::CloseAnswer answer;
};

// Every way with every answer, and an unedited window closed and quit (nothing asked).
inline std::vector<CloseCase> CloseCases() {
    using platform::CloseAnswer;
    std::vector<CloseCase> cases;
    const std::pair<const char*, CloseWay> ways[] = {
        {"Ctrl+W", CloseWay::Keys}, {"close button", CloseWay::CloseButton}, {"Quit", CloseWay::Quit}};
    const std::pair<const char*, CloseAnswer> answers[] = {
        {"Save", CloseAnswer::Save}, {"Don't Save", CloseAnswer::DontSave}, {"Cancel", CloseAnswer::Cancel}};
    for (const auto& [wayName, way] : ways)
        for (const auto& [answerName, answer] : answers)
            cases.push_back({answerName, way, true, answer});
    cases.push_back({"unedited", CloseWay::Keys, false, CloseAnswer::Cancel});
    cases.push_back({"unedited", CloseWay::Quit, false, CloseAnswer::Cancel});
    return cases;
}

inline const char* WayName(CloseWay way) {
    return way == CloseWay::Keys ? "Ctrl+W" : way == CloseWay::CloseButton ? "close button" : "Quit";
}

// Answers the close question and stands in for the application's exit while it lives.
class CloseReview {
public:
    CloseReview()
        : m_question(platform::SetCloseQuestion([this](const std::wstring& text) {
              questions.push_back(text);
              return questions.size() <= answers.size() ? answers[questions.size() - 1] : platform::CloseAnswer::Cancel;
          })),
          m_exit(platform::SetApplicationExit([this](int status) { exits.push_back(status); })) {}
    ~CloseReview() {
        platform::SetCloseQuestion(m_question);
        platform::SetApplicationExit(m_exit);
    }
    CloseReview(const CloseReview&) = delete;
    CloseReview& operator=(const CloseReview&) = delete;

    static std::wstring QuestionFor(const std::wstring& name) {
        return L"Save changes to \"" + name + L"\" before closing?";
    }

    std::vector<platform::CloseAnswer> answers; // in turn; Cancel once they run out
    std::vector<std::wstring> questions;
    std::vector<int> exits;

private:
    platform::CloseQuestion m_question;
    platform::ApplicationExit m_exit;
};

inline bool IsOpen(const platform::DocumentController& controller, const platform::Document* document) {
    const std::vector<platform::Document*> open = controller.Documents();
    return std::find(open.begin(), open.end(), document) != open.end();
}

// Brings the window to the front, as the user's keys need, and closes it (or quits) that way.
inline void CloseTheWay(CloseWay way, QMainWindow* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    switch (way) {
    case CloseWay::Keys: QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); break;
    case CloseWay::CloseButton: window->windowHandle()->close(); break; // as the window manager asks
    case CloseWay::Quit: QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); break;
    }
}

// Runs the case on an open document (edited when the case says so) whose file
// held `before`: Save writes the edits (`saved` checks the file's bytes) and
// closes, Don't Save closes with the file as it was, Cancel keeps the window
// and its edits; a quit that goes ahead calls the exit once, and leaves the
// windows to the exit.
inline void CheckCloseCase(const CloseCase& c, platform::DocumentController& controller, platform::Document* document,
                           const std::string& before, const std::function<bool(const std::string&)>& saved) {
    SCOPED_TRACE(std::string(WayName(c.way)) + ", " + c.name);
    ASSERT_EQ(document->IsEdited(), c.edited);
    CloseReview review;
    review.answers = {c.answer};
    const std::filesystem::path file = document->FilePath();
    const std::wstring name = document->DisplayName();
    CloseTheWay(c.way, document->MainWindow());
    const bool agreed = !c.edited || c.answer != platform::CloseAnswer::Cancel;
    if (c.way != CloseWay::Quit && agreed) {
        EXPECT_TRUE(SpinEventsUntil([&] { return !IsOpen(controller, document); }, 5));
    } else {
        QCoreApplication::processEvents();
        ASSERT_TRUE(IsOpen(controller, document));
        EXPECT_TRUE(document->MainWindow()->isVisible());
        EXPECT_EQ(document->IsEdited(), c.edited && c.answer != platform::CloseAnswer::Save);
    }
    EXPECT_EQ(review.questions,
              c.edited ? std::vector<std::wstring>{CloseReview::QuestionFor(name)} : std::vector<std::wstring>{});
    EXPECT_EQ(review.exits, c.way == CloseWay::Quit && agreed ? std::vector<int>{0} : std::vector<int>{});
    const std::string bytes = ReadFileBytes(file);
    if (c.edited && c.answer == platform::CloseAnswer::Save) EXPECT_TRUE(saved(bytes)) << bytes;
    else EXPECT_EQ(bytes, before);
}

} // namespace tarvex::test_support
