/*
 * Reduces a label to its visible characters and a parallel string of bar flags, takes its width
 * from a per-thread cache, and draws it with QPainter. Measuring and drawing both go through
 * VisiblePlotText and VisibleTextWidth. DrawText shifts the anchor while y still points up;
 * DrawRun then flips y against the view height and strokes the text and its bars.
 */
#include "waveform/viewer/plot_text_painter.h"

#include "platform/fonts.h"
#include "schematic/model/attribute_table.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cwctype>
#include <unordered_map>
#include <vector>

namespace tarvex {

namespace {

constexpr wchar_t kOhmSign = L'\u03A9';

// Adding to i, not subtracting from the size, keeps texts under three characters from wrapping the
// unsigned arithmetic.
bool IsOhmAt(std::wstring_view text, std::size_t i) {
    if (i + 3 > text.size()) return false;
    return std::towupper(text[i]) == L'O' && std::towupper(text[i + 1]) == L'H' && std::towupper(text[i + 2]) == L'M';
}

QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }

// The widths of visible texts in one font, remembered: every drawing pass lays
// out and draws the same tick labels again, and each measure shapes the text.
struct WidthCache {
    QFont font;
    std::unordered_map<std::wstring, double> widths;
};

// The key is the visible text alone, so `metrics` must be built from `font`, or a width of another
// font would be remembered. Being thread-local, the cache needs no lock.
double VisibleTextWidth(const QFontMetricsF& metrics, const QFont& font, const std::wstring& visible) {
    constexpr std::size_t kMostRemembered = 4096;
    thread_local WidthCache cache;
    // One font's widths are held at a time; a new font or a full cache drops them all, which
    // bounds the memory as labels change.
    if (cache.font != font || cache.widths.size() >= kMostRemembered) {
        cache.widths.clear();
        cache.font = font;
    }
    const auto [at, added] = cache.widths.try_emplace(visible, 0.0);
    if (added) at->second = metrics.horizontalAdvance(ToQString(visible));
    return at->second;
}

} // namespace

QFont PlotFont() {
    QFont font = platform::MonospaceFont(kPlotFontSize);
    font.setPixelSize(static_cast<int>(kPlotFontSize));
    return font;
}

std::wstring VisiblePlotText(std::wstring_view text, bool keepOhm, std::wstring* barred) {
    const std::wstring owned(text);
    // Entries start at 1, visible without a bar; in the loop below 0 drops the character and 2
    // bars it.
    std::vector<std::uint8_t> mask(owned.size() + 2, 1);
    ComputeOverbarMask(owned.c_str(), mask.data());
    std::wstring visible;
    if (barred) barred->clear();
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (mask[i] == 0) continue;
        wchar_t c = owned[i];
        // The skip of two plus the loop's increment consume all three letters: "10ohm" becomes
        // three characters with three flags, the sign taking the flag of its last letter.
        if (!keepOhm && IsOhmAt(owned, i)) {
            c = kOhmSign;
            i += 2;
        }
        visible.push_back(c);
        if (barred) barred->push_back(mask[i] == 2 ? L'1' : L'0');
    }
    return visible;
}

// Relies on m_font being declared before m_metrics, which is built from it.
QtPlotTextMeasurer::QtPlotTextMeasurer() : m_font(PlotFont()), m_metrics(m_font) {}

PlotSize QtPlotTextMeasurer::TextExtent(std::wstring_view text) const {
    if (text.empty()) return {};
    const std::wstring visible = VisiblePlotText(text, false);
    return {VisibleTextWidth(m_metrics, m_font, visible), m_metrics.ascent() + m_metrics.descent()};
}

PlotTextPainter::PlotTextPainter(QPainter& painter, double viewHeight)
    : m_painter(painter), m_height(viewHeight), m_font(PlotFont()), m_metrics(m_font) {}

void PlotTextPainter::DrawRun(double x, double yBottom, const std::wstring& visible, const std::wstring& barred,
                              bool upwards) {
    const QString text = ToQString(visible);
    m_painter.save();
    m_painter.setFont(m_font);
    if (upwards) {
        // Turned a quarter counter-clockwise about the point: the text's
        // baseline runs upwards at x.
        m_painter.translate(x, m_height - yBottom);
        m_painter.rotate(-90.0);
        m_painter.drawText(QPointF(0.0, -m_metrics.descent()), text);
    } else {
        // drawText places the baseline, so the descent is taken off: height 200, yBottom 50 and
        // descent 3 give 147, and descenders end at 150.
        m_painter.drawText(QPointF(x, m_height - yBottom - m_metrics.descent()), text);
    }
    // Overbars above each barred run.
    QPen pen = m_painter.pen();
    pen.setWidthF(0.1 * kPlotFontSize);
    m_painter.setPen(pen);
    // Flags and visible characters share an index; each barred character gets its own segment,
    // starting at the width of the text before it.
    for (std::size_t i = 0; i < barred.size(); ++i) {
        if (barred[i] != L'1') continue;
        const double from = m_metrics.horizontalAdvance(ToQString(visible.substr(0, i)));
        const double to = from + m_metrics.horizontalAdvance(QString(QChar(static_cast<char16_t>(visible[i]))));
        if (upwards) {
            const double bx = -m_metrics.height() + 1.0;
            m_painter.drawLine(QPointF(from, bx), QPointF(to, bx));
        } else {
            const double by = m_height - yBottom - m_metrics.height() - 1.0;
            m_painter.drawLine(QPointF(x + from, by), QPointF(x + to, by));
        }
    }
    m_painter.restore();
}

void PlotTextPainter::DrawText(PlotPoint at, std::wstring_view text, int justify, const QColor& color) {
    if (text.empty()) return;
    // Upward text also keeps "ohm" spelled out, so the width below is measured on those letters.
    const bool upwards = (justify & 0x20) != 0;
    std::wstring barred;
    const std::wstring visible = VisiblePlotText(text, upwards, &barred);
    const double w = VisibleTextWidth(m_metrics, m_font, visible);
    const double h = m_metrics.ascent() + m_metrics.descent(); // the extent of "X"
    m_painter.save();
    m_painter.setPen(color);
    double x = at.x, y = at.y;
    // With w 40 and h 12, kJustifyRight at (100, 50) gives (60, 44). In the V cases w runs along y
    // and h across x.
    switch (justify) {
    case kJustifyLeft: y -= h / 2; break;
    case kJustifyRight: x -= w; y -= h / 2; break;
    case kJustifyTop: x -= w / 2; y -= h; break;
    case kJustifyBottom: x -= w / 2; break;
    case kJustifyBaseLeft: break;
    case kJustifyCenter: x -= w / 2; y -= h / 2; break;
    case kJustifyVTop: x += h / 2; y -= w / 2; break;
    case kJustifyVBottom: y -= w / 2; break;
    case kJustifyVRight: x += h / 4; y -= w; break;
    case kJustifyVLeft: x += h / 4; break;
    case kJustifyVCenter: x += h / 4; y -= w / 2; break;
    // The early return must restore too, or the save above stays unbalanced.
    default: m_painter.restore(); return;
    }
    DrawRun(x, y, visible, barred, upwards);
    m_painter.restore();
}

} // namespace tarvex
