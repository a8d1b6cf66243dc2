#include "dialogs/text_views.h"

#include <QKeyEvent>
#include <QList>
#include <QTextDocument>
#include <QTextOption>

namespace tarvex {

namespace {

// Points to the view's pixels (the stops are given in points, as the font is).
double TabPixelsPerPoint(const QWidget& view) { return view.logicalDpiX() / 72.0; }

} // namespace

TVtextView::TVtextView(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

void TVtextView::keyPressEvent(QKeyEvent* event) {
    // Keys with one character are the sheet's; the rest (arrows, Home ...) carry
    // no character on Linux and move the caret as usual.
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar ch = text.at(0);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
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
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ESCtextView::SetTabs() {
    if (m_tabsSet) return;
    QTextOption option = document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    const double scale = TabPixelsPerPoint(*this);
    for (int i = 1; i <= 8; ++i) tabs.append(QTextOption::Tab(120.0 * i * scale, QTextOption::LeftTab));
    option.setTabs(tabs);
    document()->setDefaultTextOption(option);
    m_tabsSet = true;
}

std::vector<double> ESCtextView::TabStopPoints() const {
    std::vector<double> points;
    const double scale = TabPixelsPerPoint(*this);
    for (const QTextOption::Tab& tab : document()->defaultTextOption().tabs()) points.push_back(tab.position / scale);
    return points;
}

void ESCtextView::keyPressEvent(QKeyEvent* event) {
    if (event->text().size() == 1 && event->text().at(0).unicode() == 27) {
        if (QWidget* top = window()) top->close();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace tarvex
