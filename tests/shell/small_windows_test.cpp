// The short message sheet and the focus-taking sheet.
#include "app/gui/small_windows.h"
#include "support/build_facts.h"
#include "support/offscreen_gui_app.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

// Shows the two small sheets over an offscreen owner window and checks how they go away. The
// message sheet is made once, kept in the caller's pointer and reused with new text, and a key, a
// bare modifier or its button closes it. The focus sheet takes the focus from a text field and
// then removes itself.
TEST(DismissibleAlertSheet, AnyKeyOrModifierDismissesAndTheAlertStaysWithItsOwner) {
    test_support::OffscreenGuiApp();
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    DismissibleAlert* alert = nullptr;

    struct Case {
        const char* what;
        QEvent::Type type;
        Qt::Key key;
    };
    const Case cases[] = {
        {"Shift pressed", QEvent::KeyPress, Qt::Key_Shift},
        {"Control released", QEvent::KeyRelease, Qt::Key_Control},
        {"Alt pressed", QEvent::KeyPress, Qt::Key_Alt},
        {"a letter", QEvent::KeyPress, Qt::Key_A},
        {"Escape", QEvent::KeyPress, Qt::Key_Escape},
    };
    DismissibleAlert* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The text is copied: the caller's string need not outlive the call.
            const std::wstring message = std::wstring(L"Done: ") + std::wstring(c.what, c.what + 5);
            ShowDismissibleAlert(alert, &owner, message.c_str());
        }
        ASSERT_NE(alert, nullptr);
        // The first call fills the null pointer; each later one must show that same sheet again.
        if (!first)
            first = alert;
        EXPECT_EQ(alert, first);
        EXPECT_EQ(alert->parentWidget(), &owner);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->m_text->text(), QStringLiteral("Done: ") + QString::fromLatin1(c.what, 5));
        // The button has the focus, and keys it leaves alone reach the sheet.
        QWidget* target = alert->m_button;
        if (c.type == QEvent::KeyPress)
            QTest::keyPress(target, c.key);
        else
            QTest::keyRelease(target, c.key);
        EXPECT_FALSE(alert->isVisible());
        // Accepted holds for Escape too, which a plain QDialog would turn into Rejected.
        EXPECT_EQ(alert->result(), QDialog::Accepted);
    }
}

TEST(DismissibleAlertSheet, TheButtonDismissesIt) {
    test_support::OffscreenGuiApp();
    QWidget owner;
    owner.show();
    DismissibleAlert* alert = nullptr;
    ShowDismissibleAlert(alert, &owner, L"Saved.");
    ASSERT_TRUE(alert->isVisible());
    QTest::mouseClick(alert->m_button, Qt::LeftButton);
    EXPECT_FALSE(alert->isVisible());
}

TEST(BogusFocusSheet, TakesTheFocusFromTheWindowsControlsAndGoes) {
    test_support::OffscreenGuiApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    // QTest's own wait of 5 s, stretched for a loaded machine.
    ASSERT_TRUE(
        QTest::qWaitForWindowActive(&window, static_cast<int>(5000 * test_support::TimeLimitScale())));
    // Without the focus here first, the check after the sheet would pass for nothing.
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    ShowBogusFocus(&window);
    EXPECT_FALSE(field->hasFocus());
    // A deleteLater waits for an event loop, and none runs here, so the pending deletions are
    // delivered by hand before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
}

} // namespace
} // namespace tarvex
