// The waveform window's context menu and horizontal limits sheet as they
// appear on a display: each is popped up by a right click, grabbed from the
// screen with the window under it, saved under the build folder and checked to
// have changed the picture where it stands. Run by CTest in a real X server;
// elsewhere the menu and sheet are the widgets' own pictures.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "waveform/viewer/plot_limit_sheets.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>

namespace tarvex::test_support {
namespace {

// The screen under the window (the popups and sheets over it included) in a
// real X server; elsewhere the widget's own picture.
QImage ScreenPicture(QWidget& shown, QMainWindow& window) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return shown.grab().toImage();
    // The server maps and paints the popup or sheet first.
    ProcessEventsUntil([] { return false; });
    const QRect area = window.frameGeometry().united(shown.frameGeometry());
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Pixels that differ between two pictures of the same place within a rectangle.
int ChangedPixels(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= r.bottom() && y < std::min(a.height(), b.height()); ++y)
        for (int x = std::max(r.left(), 0); x <= r.right() && x < std::min(a.width(), b.width()); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u)) ++n;
    return n;
}

class WaveformRightClickScreenshot : public WaveformWindowFixture {};

TEST_F(WaveformRightClickScreenshot, TheContextMenuAndTheLimitsSheetOnTheDisplay) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(in) V(out)");
    QMainWindow* window = document->MainWindow();
    PlotView& view = ShowWindow(*document);
    const bool onScreen = QGuiApplication::platformName() == QStringLiteral("xcb");
    const QImage before = ScreenPicture(*window, *window);
    const sPane& pane = document->Model().Panes()[0];
    const PlotPoint space{pane.m_plotRect.Left() + 0.3 * pane.m_plotRect.size.width,
                          pane.m_plotRect.Bottom() + 0.6 * pane.m_plotRect.size.height};
    SendViewButton(view, QEvent::MouseButtonPress, space, Qt::RightButton);
    SendViewButton(view, QEvent::MouseButtonRelease, space, Qt::RightButton);
    QMenu* menu = document->ContextMenu();
    ASSERT_TRUE(ProcessEventsUntil([menu] { return menu->isVisible(); }));
    const QImage withMenu = ScreenPicture(*menu, *window);
    SaveScreenshot(withMenu, "waveform_context_menu.png");
    const QRect area = window->frameGeometry().united(menu->frameGeometry());
    if (onScreen)
        EXPECT_GT(ChangedPixels(before, withMenu, menu->geometry().translated(-area.topLeft())),
                  menu->width() * menu->height() / 4);
    else
        EXPECT_FALSE(withMenu.isNull());
    menu->hide();
    // The horizontal axis strip: the limits sheet over the window, a limit being typed.
    const PlotPoint strip{pane.m_plotRect.Left() + 0.5 * pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 6.0};
    SendViewButton(view, QEvent::MouseButtonPress, strip, Qt::RightButton);
    SendViewButton(view, QEvent::MouseButtonRelease, strip, Qt::RightButton);
    HorizontalPlotLimits* sheet = view.HorizontalLimitsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([sheet] { return sheet->isVisible(); }));
    sheet->LeftField()->setText(QStringLiteral("1m"));
    const QImage withSheet = ScreenPicture(*sheet, *window);
    SaveScreenshot(withSheet, "waveform_limits_sheet.png");
    const QRect sheetArea = window->frameGeometry().united(sheet->frameGeometry());
    if (onScreen)
        EXPECT_GT(ChangedPixels(before, withSheet, sheet->geometry().translated(-sheetArea.topLeft())),
                  sheet->width() * sheet->height() / 4);
    else
        EXPECT_FALSE(withSheet.isNull());
    sheet->done(0);
}

} // namespace
} // namespace tarvex::test_support
