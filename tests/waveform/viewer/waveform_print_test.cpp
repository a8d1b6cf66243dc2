// Printing a waveform window: one page of white paper with the plot on it.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

class WaveformPrintWindow : public WaveformWindowFixture {};

// Prints the window's plot and reads its one page back as a picture.
QImage PrintedPage(WaveformDocument& document, const std::filesystem::path& folder, int dpi) {
    const std::filesystem::path pdf = folder / "plot.pdf";
    EXPECT_TRUE(document.PrintToPdf(pdf));
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" +
                                (folder / "page").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") pages.push_back(entry.path());
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? QImage() : QImage(QString::fromStdString(pages[0].string()));
}

bool Near(QRgb pixel, std::uint32_t colour) {
    const int r = static_cast<int>(colour & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
              b = static_cast<int>((colour >> 16) & 0xFF);
    return std::abs(qRed(pixel) - r) + std::abs(qGreen(pixel) - g) + std::abs(qBlue(pixel) - b) < 24;
}

TEST_F(WaveformPrintWindow, PrintsOnePageWithAWhiteBackground) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    const QImage page = PrintedPage(*document, folder.path(), 30);
    ASSERT_FALSE(page.isNull());
    int white = 0, other = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            (page.pixel(x, y) == qRgb(255, 255, 255) ? white : other)++;
    EXPECT_GT(white, 8 * other);
    EXPECT_GT(other, 50); // the axes and the trace
    EXPECT_EQ(page.pixel(1, 1), qRgb(255, 255, 255));
}

// The page is drawn in the print table's colours, which read on white: the
// trace in dark green rather than the screen's bright green, the axes and
// their tick labels in black rather than the screen's light grey.
TEST_F(WaveformPrintWindow, PrintsInColoursThatReadOnWhitePaper) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    const auto saved = g_waveColor;
    g_waveColor = g_waveColorDefault;
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    const QImage page = PrintedPage(*document, folder.path(), 72);
    g_waveColor = saved;
    ASSERT_FALSE(page.isNull());
    const int colour = static_cast<int>(document->Model().Panes()[0].m_traces[0].flags & 0xFFFF);
    int trace = 0, screenTrace = 0, black = 0, screenAxis = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            trace += Near(p, g_wavePrintPalette.wave[static_cast<std::size_t>(colour)]);
            screenTrace += Near(p, g_waveColorDefault[static_cast<std::size_t>(colour)]);
            black += Near(p, 0x000000);
            screenAxis += Near(p, g_waveColorDefault[1]);
        }
    EXPECT_GT(trace, 100);
    EXPECT_EQ(screenTrace, 0);
    EXPECT_GT(black, 200);
    EXPECT_LT(screenAxis, black / 4); // only the rims of black strokes pass through that grey
}

} // namespace
} // namespace tarvex::test_support
