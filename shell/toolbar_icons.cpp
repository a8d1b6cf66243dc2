/*
 * Renders SVG resources into icons and puts them, with a tooltip built from title and shortcut, on
 * the actions of a window's toolbar. SetItemImageFromBundle joins the two halves: the icon comes
 * from BundleImage, the text from CommandToolTip. It reads the action's shortcut at the moment of
 * the call, so the shortcut has to be set first or the tooltip lacks its keys. Nothing is cached
 * here: each call renders the image again.
 */
#include "shell/toolbar_icons.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLatin1Char>
#include <QLatin1String>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QSvgRenderer>
#include <QToolBar>


namespace tarvex {

namespace {

// The images are drawn on a 24-unit grid; the larger sizes serve dense screens.
constexpr int kToolbarImageSize = 24;
constexpr int kImageSizes[] = {16, 24, 32, 48};

// Turns a menu title into plain text: "&Open..." gives "Open".
QString CommandTitle(QString title) {
    title.remove(QLatin1Char('&'));
    if (title.endsWith(QLatin1String("..."))) title.chop(3);
    return title.trimmed();
}

} // namespace

QIcon BundleImage(const QString& name) {
    // Drawn here rather than left to an image plugin, so that the icons do not
    // depend on which plugins a machine has installed.
    QSvgRenderer renderer(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!renderer.isValid()) return QIcon();
    QIcon icon;
    for (int size : kImageSizes) {
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels, which would show through wherever the image paints
        // nothing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Painting has to end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString CommandToolTip(const QString& title, const QKeySequence& keys) {
    const QString plain = CommandTitle(title);
    if (keys.isEmpty()) return plain;
    return plain + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void SetItemImageFromBundle(QAction* item, const QString& name, const QString& toolTip) {
    if (!item) return;
    item->setIcon(BundleImage(name));
    item->setToolTip(CommandToolTip(toolTip, item->shortcut()));
}

QToolBar* AddDocumentToolBar(QMainWindow& window, const QString& title, const QString& objectName) {
    QToolBar* bar = window.addToolBar(title);
    // QMainWindow::saveState and restoreState recognise a toolbar by its object name.
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
    return bar;
}

QAction* WindowCommand(QMainWindow& window, const char* objectName) {
    return window.findChild<QAction*>(QString::fromLatin1(objectName));
}

} // namespace tarvex
