// What the window tests check of a toolbar: its commands as the user sees them
// (each button's image, tooltip and style), where the buttons lie in the real
// widget geometry, and a click on one.
#pragma once

#include "shell/toolbar_icons.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace tarvex::test_support {

// A button the toolbar should show, in order: the application's image of that
// name and the tooltip.
struct ToolbarButton {
    const char* image;
    const char* toolTip;
};

inline QToolBar* WindowToolbar(QMainWindow* window, const char* objectName) {
    return window->findChild<QToolBar*>(QString::fromLatin1(objectName));
}

// The toolbar's commands in order, separators and fields left out.
inline QList<QAction*> ToolbarCommands(QToolBar* bar) {
    QList<QAction*> commands;
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && qobject_cast<QToolButton*>(bar->widgetForAction(action))) commands << action;
    return commands;
}

inline QImage IconPicture(const QIcon& icon) {
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels the picture draws (not transparent).
inline int InkedPixels(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) ++n;
    return n;
}

// The toolbar shows exactly these buttons in this order: each the image alone,
// drawn from our resource of that name, with that tooltip; no two alike.
inline void ExpectToolbarButtons(QToolBar* bar, const std::vector<ToolbarButton>& expected) {
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QList<QAction*> commands = ToolbarCommands(bar);
    ASSERT_EQ(commands.size(), static_cast<qsizetype>(expected.size()));
    std::vector<QImage> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAction* command = commands[static_cast<qsizetype>(i)];
        const QString name = QString::fromLatin1(expected[i].image);
        SCOPED_TRACE(expected[i].toolTip);
        EXPECT_EQ(command->toolTip(), QString::fromUtf8(expected[i].toolTip));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"))) << expected[i].image;
        const QImage picture = IconPicture(command->icon());
        EXPECT_GT(InkedPixels(picture), 20);
        EXPECT_TRUE(picture == IconPicture(BundleImage(name))) << expected[i].image;
        for (const QImage& other : seen) EXPECT_FALSE(picture == other) << expected[i].image;
        seen.push_back(picture);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

// The toolbar's extension button (shown when not every button fits), or null.
inline QToolButton* ToolbarExtension(QToolBar* bar) {
    return bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
}

// Whether the command's button lies wholly inside the toolbar, where it can be clicked.
inline bool ShownOnToolbar(QToolBar* bar, QAction* command) {
    QWidget* button = bar->widgetForAction(command);
    return button && button->isVisible() && bar->rect().contains(button->geometry());
}

// Clicks the command's button on the toolbar as the user would.
inline void ClickToolbarButton(QToolBar* bar, QAction* command) {
    QWidget* button = bar->widgetForAction(command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(ShownOnToolbar(bar, command)) << command->toolTip().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace tarvex::test_support
