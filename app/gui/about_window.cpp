/*
 * Builds a top-level window of centred text lines, two of them clickable links, and a separate
 * small widget that paints one status message. The labels let mouse events through, so the
 * window's move and press handlers both ask TouchesText which text lies under the pointer. A click
 * on a link passes a URL to m_openLink. ShowAboutWindow reuses one window between calls, since
 * Escape and Return merely hide it. In the status widget, Redraw stores the text and a later paint
 * event draws it.
 */
#include "app/gui/about_window.h"

#include "platform/platform_painting.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace tarvex {

const char* const g_tarvexWebSite = "https://www.corvane.example/tarvex";
const char* const g_tarvexSupportAddress = "tarvex-support@corvane.example";

namespace {

QLabel* AddAboutLine(QVBoxLayout* layout, QWidget* window, const QString& text) {
    auto* label = new QLabel(text, window);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // The window does the pointing: it sees every move and click over its texts.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(label);
    return label;
}

QPixmap AboutIcon() {
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(64, 64);
    // Until the application has an icon of its own, its logo stands in.
    QPixmap logo(128, 40);
    // A new pixmap starts with undefined pixels, so it is cleared before the logo is drawn.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    DrawLogoPicture(painter, 64, 20, 0.1);
    return logo;
}

} // namespace

TVabout::TVabout() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("About Tarvex"));
    auto* layout = new QVBoxLayout(this);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setPixmap(AboutIcon());
    layout->addWidget(m_icon);
    m_title = AddAboutLine(layout, this, QStringLiteral("Tarvex"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_timestamp = AddAboutLine(layout, this, QStringLiteral("Version:%1").arg(QCoreApplication::applicationVersion()));
    m_author = AddAboutLine(layout, this, QStringLiteral("Written by Corvane Systems Corporation"));
    m_url = AddAboutLine(layout, this, QString::fromLatin1(g_tarvexWebSite));
    m_email = AddAboutLine(layout, this, QString::fromLatin1(g_tarvexSupportAddress));
    m_copyright = AddAboutLine(layout, this, QStringLiteral("Copyright \u00A9 Corvane Systems Corporation"));
    for (QLabel* link : {m_url, m_email}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        link->setPalette(palette);
    }
    // Both links open through this member, so replacing it redirects them without a change to the
    // press handler.
    m_openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on a plain hover.
    setMouseTracking(true);
    adjustSize();
}

// The label's geometry is relative to its parent, so x and y must be too. With a frame at x 10,
// 200 wide, and text 80 wide, the centre is 110 and x hits from 70 to 150.
bool TouchesText(const QLabel& field, double x, double y) {
    const QRect frame = field.geometry();
    if (!(x > frame.x() && x < frame.x() + frame.width() && y > frame.y() && y < frame.y() + frame.height()))
        return false;
    const double halfText = QFontMetricsF(field.font()).horizontalAdvance(field.text()) / 2;
    const double centre = frame.x() + frame.width() / 2.0;
    return x >= centre - halfText && x <= centre + halfText;
}

void TVabout::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const auto over = [at](const QLabel* field) { return TouchesText(*field, at.x(), at.y()); };
    if (over(m_url) || over(m_email))
        setCursor(Qt::PointingHandCursor);
    else if (over(m_timestamp) || over(m_author) || over(m_title) || over(m_copyright))
        setCursor(Qt::IBeamCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// The compiler fills in both values when it compiles this source file, so the text changes only
// when this file is compiled again.
std::string BuildTimeText() { return fmt::format("Build {}, {} US Pacific", __DATE__, __TIME__); }

void TVabout::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (TouchesText(*m_url, at.x(), at.y())) {
        m_openLink(QUrl(QString::fromLatin1(g_tarvexWebSite)));
    } else if (TouchesText(*m_email, at.x(), at.y())) {
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(QString::fromLatin1(g_tarvexSupportAddress));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"),
                           QStringLiteral("Linux ") + QString::fromStdString(BuildTimeText()));
        mail.setQuery(query);
        m_openLink(mail);
    }
}

void TVabout::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter is a different key code, Key_Enter, and does not close the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return)
        hide();
}

TVabout* ShowAboutWindow() {
    // QPointer turns null if the window is deleted elsewhere, so the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<TVabout> about;
    if (!about)
        about = new TVabout;
    about->show();
    about->raise();
    about->activateWindow();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QRect screen = screens.front()->geometry();
        if (screen.width() > 0 && screen.height() > 0) {
            const int freeWidth = screen.width() - about->width();
            const int freeHeight = screen.height() - about->height();
            // On a 1920 by 1080 screen at the origin, a 320 by 280 window leaves 1600 and 800 free
            // and goes to (800, 240). The screen's own x and y are added because its origin need
            // not be zero.
            about->move(screen.x() + RoundToInt(0.5 * freeWidth), screen.y() + RoundToInt(0.3 * freeHeight));
        }
    }
    return about;
}

UpdateStatusView::UpdateStatusView(QWidget* parent) : QWidget(parent) {}

void UpdateStatusView::Redraw(const wchar_t* text) {
    m_msg = text ? text : L"";
    // Only schedules a repaint; several calls before the next paint show just the last text.
    update();
}

void UpdateStatusView::paintEvent(QPaintEvent* /*event*/) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(13);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromWCharArray(m_msg.data(), static_cast<qsizetype>(m_msg.size()));
    const double x = width() / 2.0 - metrics.horizontalAdvance(text) / 2;
    const double bottom = height() - 2 * metrics.boundingRect(QStringLiteral("X")).height();
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The point given to drawText is on the baseline, so the descent is taken off to put the
    // text's lower edge at bottom. With height 60, an "X" 10 high and descent 3, bottom is 40 and
    // the baseline 37.
    painter.drawText(QPointF(x, bottom - metrics.descent()), text);
}

} // namespace tarvex
