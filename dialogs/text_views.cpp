/*
 * Handles the keys of an expression field and a log view, and lays out and places the window built
 * around a log view. The key handlers pick out Return and Escape by the one character the event
 * carries and leave the rest to QPlainTextEdit. The window sets font and tab stops once when it is
 * built; each showing then replaces the text, measures it with that font and works out size and
 * position before the window appears.
 */
#include "dialogs/text_views.h"

#include "platform/fonts.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvex {

namespace {

// Points to the view's pixels (the stops are given in points, as the font is).
double TabPixelsPerPoint(const QWidget& view) { return view.logicalDpiX() / 72.0; }

} // namespace

// Tab moves the focus to the next field instead of typing a tab into the expression.
TVtextView::TVtextView(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

void TVtextView::keyPressEvent(QKeyEvent* event) {
    // Keys with one character are the sheet's; the rest (arrows, Home ...) carry
    // no character on Linux and move the caret as usual.
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar ch = text.at(0);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // The key is consumed even with no callback set, so Return never adds a line break
            // here.
            if (onOK) onOK();
            return;
        }
        if (ch.unicode() == 27) {
            if (onCancel) onCancel();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

ESCtextView::ESCtextView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Comes after setReadOnly, which resets the interaction flags; set earlier, the keyboard
    // selection would be lost.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ESCtextView::SetTabs() {
    if (m_tabsSet) return;
    // Starting from the document's present option keeps its other settings and changes only the
    // tabs.
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    const double scale = TabPixelsPerPoint(*this);
    // At 96 dpi the scale is 96 / 72, so the first stop, 120 points, lies at 160 pixels and the
    // eighth at 1280.
    for (int i = 1; i <= 8; ++i) tabs.append(QTextOption::Tab(120.0 * i * scale, QTextOption::LeftTab));
    option.setTabs(tabs);
    document()->setDefaultTextOption(option);
    m_tabsSet = true;
}

// Divides by the scale SetTabs multiplied with; the list is empty until SetTabs has run.
std::vector<double> ESCtextView::TabStopPoints() const {
    std::vector<double> points;
    const double scale = TabPixelsPerPoint(*this);
    for (const QTextOption::Tab& tab : document()->defaultTextOption().tabs()) points.push_back(tab.position / scale);
    return points;
}

void ESCtextView::keyPressEvent(QKeyEvent* event) {
    if (event->text().size() == 1 && event->text().at(0).unicode() == 27) {
        // Closes the top-level window around the view, not the view alone.
        if (QWidget* top = window()) top->close();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TextWindow::TextWindow(QWidget* owner, const QString& objectName) : QWidget(owner, Qt::Window) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    m_view = new ESCtextView(this);
    m_view->setObjectName(objectName + QStringLiteral("Text"));
    m_view->setFont(platform::MonospaceFont(12));
    m_view->SetTabs();
    layout->addWidget(m_view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(objectName + QStringLiteral("Close"));
    // The standard Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout->addWidget(buttons);
}

void TextWindow::ShowText(const QString& title, const QString& text) {
    setWindowTitle(title);
    m_view->setPlainText(text);
    // The text's own extent plus the frame, the scroll bars and the button row,
    // within nine tenths of the screen's free area.
    const QFontMetrics metrics(m_view->font());
    // Lines are not wrapped, so the longest one decides the width.
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int bar = m_view->verticalScrollBar()->sizeHint().width();
    const QSize wanted(widest + bar + 60, static_cast<int>(lines.size()) * metrics.lineSpacing() + bar + 100);
    QScreen* screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                   : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // On the 800 by 600 fallback the width is held to 420 ... 720 and the height to 240 ... 540.
    const QSize size(std::clamp(wanted.width(), std::min(420, free.width()), free.width() * 9 / 10),
                     std::clamp(wanted.height(), std::min(240, free.height()), free.height() * 9 / 10));
    resize(size);
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(parentWidget() ? parentWidget()->window()->geometry().center() : free.center());
    // Centring on the owner can push the window past a screen edge; these two lines bring it back
    // into the free area.
    frame.moveLeft(std::clamp(frame.left(), free.left(), free.right() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), free.top(), free.bottom() - frame.height()));
    move(frame.topLeft());
    show();
    raise();
    activateWindow();
}

} // namespace tarvex
