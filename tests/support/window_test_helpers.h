// What the window tests share: running the GUI's events until a condition
// holds, a window's picture (saved as NAME.png in TARVEX_SCREENSHOT_DIR when
// that is set, for the tests in a real X server), counting a colour's pixels,
// and a file's bytes.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tarvex::test_support {

// The seconds it took, at most about `seconds`.
inline double SpinEventsUntil(const std::function<bool()>& condition, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (!condition() && elapsed() < seconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return elapsed();
}

inline QImage GrabWindowScreenshot(QWidget* window, const char* name) {
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR"))
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image;
}

inline int CountPixelsOfColour(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() == colour.rgb()) ++n;
    return n;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tarvex::test_support
