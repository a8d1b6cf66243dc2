// The application's own about window, and the small view of the Control Panel
// that shows how a software check or library update is going.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QUrl;

namespace tarvex {

// The maker's web site and support address that the about window's links open.
extern const char* const g_tarvexWebSite;
extern const char* const g_tarvexSupportAddress;

class TVabout : public QWidget {
public:
    TVabout();

    QLabel* m_title = nullptr;
    QLabel* m_url = nullptr;
    QLabel* m_email = nullptr;
    // "Version:" and the application's version.
    QLabel* m_timestamp = nullptr;
    QLabel* m_author = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_icon = nullptr;
    // Opens a link in the user's browser or mail program.
    std::function<void(const QUrl&)> m_openLink;

protected:
    // Over the links the pointing hand, over the other texts the I-beam, elsewhere
    // the arrow.
    void mouseMoveEvent(QMouseEvent* event) override;
    // A click on the web site link opens the site; on the support link a new
    // message to the support address with the build in its subject.
    void mousePressEvent(QMouseEvent* event) override;
    // Escape or Return closes the window; other keys do nothing.
    void keyPressEvent(QKeyEvent* event) override;
};

// The point (x, y) of the field's window lies strictly inside the field's frame and
// horizontally within its text as drawn centred in the frame.
bool TouchesText(const QLabel& field, double x, double y);

// Help > About: makes the about window on first use (it is kept), brings it to the
// front and places it with its size unchanged at half the free width of the first
// screen and 0.3 of its free height from the top. Gives the window.
TVabout* ShowAboutWindow();

// The "Build ..." text of the support message's subject: the date and time this
// program was built.
std::string BuildTimeText();

class UpdateStatusView : public QWidget {
public:
    explicit UpdateStatusView(QWidget* parent = nullptr);

    // Shows the text (null: none).
    void Redraw(const wchar_t* text);
    const std::wstring& Message() const { return m_msg; }

protected:
    // The text in the system font at 13 points, centred across the view (cut at
    // both edges when longer) with its bottom twice the height of "X" above the
    // view's bottom.
    void paintEvent(QPaintEvent* event) override;

private:
    std::wstring m_msg;
};

} // namespace tarvex
