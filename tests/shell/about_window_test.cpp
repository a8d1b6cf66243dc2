// The about window (version, placement, links, keys, pointer shapes) and the
// update status view.
#include "app/gui/about_window.h"
#include "support/offscreen_gui_app.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

// Drives the about window with simulated keys, clicks and pointer moves on an offscreen Qt
// application, and checks the update status view by rendering it to an image. Each test starts
// with the window shown and with its link opener replaced by one that records the URL, so no
// browser or mail program starts. ShowAboutWindow hands back the same window when called again, so
// what one test does to it can reach the next.
class AboutWindowTest : public testing::Test {
protected:
    // Runs once, before the first window: Qt needs the application object before any widget, and
    // the version must be set before the window shows it.
    static void SetUpTestSuite() {
        test_support::OffscreenGuiApp();
        QCoreApplication::setApplicationVersion(QStringLiteral("4.2.1"));
    }
    void SetUp() override {
        m_about = ShowAboutWindow();
        m_opened.clear();
        // Set anew for each test, because the function captures that test's own fixture object.
        m_about->m_openLink = [this](const QUrl& url) { m_opened.push_back(url); };
    }
    // A label's geometry is in its parent's coordinates, which suits events sent to the window
    // itself.
    static QPoint CentreOf(const QLabel* field) { return field->geometry().center(); }

    TVabout* m_about = nullptr;
    std::vector<QUrl> m_opened;
};

TEST_F(AboutWindowTest, ShowsTheVersionAndIsPlacedAgainWhenShownTwice) {
    EXPECT_EQ(m_about->m_timestamp->text(), QStringLiteral("Version:4.2.1"));
    ASSERT_TRUE(m_about->isVisible());
    const QRect screen = QGuiApplication::screens().front()->geometry();
    // Centred across, with 30 percent of the spare height above. The added 1 rounds an odd rest
    // up: a 301 wide window on an 800 wide screen has 499 to spare and starts at 250, not 249.
    const QPoint placed(screen.x() + (screen.width() - m_about->width() + 1) / 2,
                        screen.y() + qRound(0.3 * (screen.height() - m_about->height())));
    EXPECT_EQ(m_about->pos(), placed);
    // Moved away first, so that the position check below proves a new placement and not one merely
    // kept.
    m_about->move(placed + QPoint(40, 30));
    m_about->hide();
    EXPECT_EQ(ShowAboutWindow(), m_about);
    EXPECT_TRUE(m_about->isVisible());
    EXPECT_EQ(m_about->pos(), placed);
}

TEST_F(AboutWindowTest, EscapeAndReturnCloseItOtherKeysDoNot) {
    QTest::keyClick(m_about, Qt::Key_A);
    EXPECT_TRUE(m_about->isVisible());
    QTest::keyClick(m_about, Qt::Key_Escape);
    EXPECT_FALSE(m_about->isVisible());
    // Escape has hidden the window, so it must be shown again before Return can be tried.
    ShowAboutWindow();
    QTest::keyClick(m_about, Qt::Key_Return);
    EXPECT_FALSE(m_about->isVisible());
}

TEST_F(AboutWindowTest, OnlyTheLinksTextsOpenSomething) {
    QTest::mouseClick(m_about, Qt::LeftButton, {}, CentreOf(m_about->m_copyright));
    // Inside the field's frame but beside its text.
    QTest::mouseClick(m_about, Qt::LeftButton, {}, QPoint(m_about->m_url->geometry().left() + 1,
                                                          CentreOf(m_about->m_url).y()));
    EXPECT_TRUE(m_opened.empty());

    QTest::mouseClick(m_about, Qt::LeftButton, {}, CentreOf(m_about->m_url));
    QTest::mouseClick(m_about, Qt::LeftButton, {}, CentreOf(m_about->m_email));
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0], QUrl(QString::fromLatin1(g_tarvexWebSite)));
    EXPECT_EQ(m_opened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(m_opened[1].path(), QString::fromLatin1(g_tarvexSupportAddress));
    // Inside the URL the subject's blanks are encoded, so it is decoded before the comparison.
    const QString subject = QUrlQuery(m_opened[1]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    EXPECT_EQ(subject, QStringLiteral("Linux ") + QString::fromStdString(BuildTimeText()));
    EXPECT_TRUE(subject.endsWith(QStringLiteral(" US Pacific"))) << subject.toStdString();
}

TEST_F(AboutWindowTest, PointerIsAHandOverLinksAnIBeamOverTextsElsewhereTheArrow) {
    // The pointer visits these in order. Both arrow cases follow an I-beam, so they show that the
    // shape is set back on leaving a text, even where the point is still within a link's field.
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {CentreOf(m_about->m_url), Qt::PointingHandCursor},
        {CentreOf(m_about->m_email), Qt::PointingHandCursor},
        {CentreOf(m_about->m_author), Qt::IBeamCursor},
        {CentreOf(m_about->m_title), Qt::IBeamCursor},
        {QPoint(1, 1), Qt::ArrowCursor},
        {CentreOf(m_about->m_copyright), Qt::IBeamCursor},
        {QPoint(m_about->m_email->geometry().left() + 1, CentreOf(m_about->m_email).y()), Qt::ArrowCursor},
    };
    for (const auto& [at, shape] : cases) {
        QTest::mouseMove(m_about, at);
        EXPECT_EQ(m_about->cursor().shape(), shape) << at.x() << "," << at.y();
    }
}

// The rows and columns that hold dark pixels of the rendered view.
QRect DarkPixelBox(const QImage& image) {
    // Starts as a null rectangle, which the union ignores, and stays null if no pixel is darker
    // than mid grey; callers use that to tell that nothing was drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(UpdateStatusViewDrawing, TextIsCentredAboveTwiceTheHeightOfX) {
    test_support::OffscreenGuiApp();
    UpdateStatusView view;
    view.resize(400, 100);
    // Black on white, whatever the system theme, so that dark pixels can only be text.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    view.setPalette(palette);
    QImage image(view.size(), QImage::Format_RGB32);

    // A new image holds undefined pixels and rendering adds to what is there, so it is filled
    // before each render.
    image.fill(Qt::white);
    view.render(&image);
    EXPECT_TRUE(DarkPixelBox(image).isNull());

    view.Redraw(L"Checking for updates");
    EXPECT_EQ(view.Message(), L"Checking for updates");
    image.fill(Qt::white);
    view.render(&image);
    const QRect text = DarkPixelBox(image);
    ASSERT_FALSE(text.isNull());
    // QRect's right() is the last column inside, hence the 1: text from 100 to 299 in a width of
    // 400 leaves 100 on both sides.
    EXPECT_NEAR(text.left(), view.width() - 1 - text.right(), 3);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(13);
    const double heightOfX = QFontMetricsF(font).boundingRect(QStringLiteral("X")).height();
    // With an X 10 high in the view of 100, the text must lie between 70 and 80.
    EXPECT_LE(text.bottom(), view.height() - 2 * heightOfX);
    EXPECT_GE(text.top(), view.height() - 3 * heightOfX);

    // Longer than the view: centred, so cut at both edges.
    view.Redraw(std::wstring(120, L'M').c_str());
    image.fill(Qt::white);
    view.render(&image);
    const QRect cut = DarkPixelBox(image);
    // The few pixels allowed cover a gap between two letters falling on the edge.
    EXPECT_LE(cut.left(), 2);
    EXPECT_GE(cut.right(), view.width() - 3);
}

} // namespace
} // namespace tarvex
