// Printing, which on this desktop means writing a PDF file: the user picks the
// file in a save panel shown as a sheet on the window, and the document draws
// Letter pages with margins of half an inch at 72 dots an inch.
#pragma once

#include <filesystem>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QRect;
class QWidget;

namespace tarvex::platform {

// The object name of the print panel (tests find it by it).
inline constexpr const char* kPrintPanelName = "tarvexPrintPanel";

enum class PageOrientation { Portrait, Landscape };

// Writes the PDF file: `print` draws the pages on the device (a new page for
// each after the first) and says whether it succeeded. False when the file
// cannot be written or `print` failed.
bool PrintToPdf(const std::filesystem::path& path, PageOrientation orientation,
                const std::function<bool(QPagedPaintDevice& pages)>& print);
// One page: `paint` draws inside the page's rectangle (within the margins).
bool PrintPageToPdf(const std::filesystem::path& path, PageOrientation orientation,
                    const std::function<void(QPainter& painter, const QRect& page)>& paint);

// The Print command of a window: the print panel over the window, offering
// `suggested`, and then `print` into the file chosen; "Trouble printing that
// file." when it fails. Returns at once.
void BeginPrintToPdf(QWidget* window, const std::filesystem::path& suggested,
                     std::function<bool(const std::filesystem::path& path)> print);

} // namespace tarvex::platform
