// The toolbar images of the bundle and the tooltips of toolbar commands: every
// image compiled in draws at each toolbar size, a missing one gives no icon, and
// a tooltip names the command and its keys.
#include "shell/toolbar_icons.h"
#include "tests/support/offscreen_gui_app.h"
#include "tests/support/toolbar_test_helpers.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(ToolbarImages, EveryImageOfTheBundleDrawsAtEachToolbarSize) {
    test_support::OffscreenGuiApp();
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    EXPECT_GE(files.size(), 29);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QIcon icon = BundleImage(file.chopped(4));
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 24, 48}) {
            const QImage picture = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(picture.size(), QSize(size, size));
            // Strokes, not an empty or a filled square.
            const int inked = test_support::InkedPixels(picture);
            EXPECT_GT(inked, size * size / 20);
            EXPECT_LT(inked, size * size * 9 / 10);
        }
    }
    EXPECT_TRUE(BundleImage(QStringLiteral("NoSuchImage")).isNull());
}

TEST(ToolbarImages, ATooltipNamesTheCommandAndItsKeys) {
    const struct {
        const char* title;
        QKeySequence keys;
        const char* toolTip;
    } cases[] = {
        {"Zoom to Fit", QKeySequence(Qt::Key_Space), "Zoom to Fit (Space)"},
        {"Component...", QKeySequence(Qt::Key_F2), "Component (F2)"},
        {"&Run", QKeySequence(), "Run"},
        {"Halt", QKeySequence(QStringLiteral("Shift+F9")), "Halt (Shift+F9)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandToolTip(QString::fromLatin1(c.title), c.keys), QString::fromLatin1(c.toolTip)) << c.title;
}

} // namespace
} // namespace tarvex
