// Printing a waveform window: one page of white paper with the plot on it.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace tarvex::test_support {
namespace {

class WaveformPrintWindow : public WaveformWindowFixture {};

TEST_F(WaveformPrintWindow, PrintsOnePageWithAWhiteBackground) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    const std::filesystem::path pdf = folder.path() / "plot.pdf";
    ASSERT_TRUE(document->PrintToPdf(pdf));
    const std::string command = "pdftoppm -r 30 -png '" + pdf.string() + "' '" + (folder.path() / "page").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().extension() == ".png") pages.push_back(entry.path());
    ASSERT_EQ(pages.size(), 1u);
    QImage page(QString::fromStdString(pages[0].string()));
    ASSERT_FALSE(page.isNull());
    int white = 0, other = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            (page.pixel(x, y) == qRgb(255, 255, 255) ? white : other)++;
    EXPECT_GT(white, 8 * other);
    EXPECT_GT(other, 50); // the axes and the trace
    EXPECT_EQ(page.pixel(1, 1), qRgb(255, 255, 255));
}

} // namespace
} // namespace tarvex::test_support
