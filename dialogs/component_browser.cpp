/*
 * Lets the user pick a component symbol from a folder tree, with a search field and a drawn
 * preview. OnComboBox lists a folder into m_list and builds m_tree over it; the tree model, the
 * search and the buttons all name an entry by its position in m_list, with -1 for none. A click or
 * a search leads to DisplaySymbol, which hands the symbol to the preview widget. The preview keeps
 * a visible range in symbol units, which zooming and dragging change and paintEvent turns into a
 * scale and offsets. The dialog ends with 1 for a chosen symbol, 0 for cancel and 2 for a
 * demonstration schematic.
 */
#include "dialogs/component_browser.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/file_utils.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/platform_painting.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_records.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"
#include "shell/colour_palette.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace tarvex {

// ---- the preview ----

namespace {

// The maker's logo: 41 chords of a band in logo units (y upwards), drawn
// hatched, and again reflected through the anchor.
std::vector<QPointF> MakerLogoPoints() {
    std::vector<QPointF> points;
    for (int i = 0; i <= 40; ++i) {
        const double x = -1.9 + 1.97 * i / 40.0;
        // The upper edge rises from 0.15 at the ends to 1.0 at i = 20. Points come in pairs, the
        // even index on the upper edge and the odd one 0.35 below it, and DrawMakerLogo steps by
        // two in reliance on that.
        const double top = 0.15 + 0.85 * std::sin(M_PI * i / 40.0);
        points.emplace_back(x, top);
        points.emplace_back(x, top - 0.35);
    }
    return points; // 82 points
}

// Dash patterns of line styles 1-4 in view units (Qt counts them in pen widths).
void SetLineStyle(QPen& pen, std::int32_t style) {
    static const QList<qreal> patterns[4] = {{8, 3}, {3, 3}, {8, 3, 3, 3}, {8, 3, 3, 3, 3, 3}};
    // The pens passed in are one pixel wide, so the pattern numbers are pixels as they stand.
    // Styles outside 1 to 4 draw solid.
    if (style >= 1 && style <= 4) pen.setDashPattern(patterns[style - 1]);
    else pen.setStyle(Qt::SolidLine);
}

// The scale and offsets of one paint. With by as paintEvent computes it, y maps to height / 2 + mx
// * (y - middle of the range). For height 220, mx 2 and middle 10, by is 130, so y = 10 lands at
// 110 and y = 20 at 130, lower on the widget.
struct PreviewMapping {
    double mx, bx, by, height;
    // Symbol units to the widget's (y downward) pixels.
    QPointF Map(double x, double y) const { return {mx * x + bx, height - (-mx * y + by)}; }
    QPointF Map(sPoint p) const { return Map(p.x, p.y); }
};

// A temporary placed component of the symbol: R0 at the origin, every attribute
// showing the preview's text for it.
struct PreviewComp {
    sComp comp{};
    PreviewComp(std::int64_t index, const sSymbol& symbol, const SelectComponentView& view) {
        comp.symIdx = static_cast<std::int32_t>(index);
        // The record starts zeroed, so copying at most one character less than the field holds
        // leaves the name terminated.
        std::wcsncpy(comp.mirRotStr, L"R0", kOrientationNameChars - 1);
        ParseOrientation(L"R0", 0, 0, comp.rotation);
        comp.nAttributes = symbol.nAttributes;
        // At least one element is asked for, as calloc of zero elements may return null.
        comp.attribute = static_cast<sAttribute*>(std::calloc(symbol.nAttributes ? symbol.nAttributes : 1, sizeof(sAttribute)));
        for (std::uint32_t i = 0; i < symbol.nAttributes; ++i) {
            comp.attribute[i].id = symbol.attribute[i].id;
            comp.attribute[i].window = symbol.attribute[i].window;
            // The text comes from a temporary string, so the attribute needs a copy of its own.
            comp.attribute[i].value = SafeWcsdup(view.AttributeString(symbol.attribute[i].id).c_str());
        }
    }
    // The destructor frees the attribute array and its texts. Copying is deleted because two
    // copies would free the same memory.
    ~PreviewComp() { FreeCompAttributes(&comp); }
    PreviewComp(const PreviewComp&) = delete;
    PreviewComp& operator=(const PreviewComp&) = delete;
};

void DrawMakerLogo(QPainter& painter, const PreviewMapping& map, sPoint anchor) {
    static const std::vector<QPointF> points = MakerLogoPoints();
    painter.save();
    painter.setPen(QPen(ColorFromRGB(0x0000FF), 1));
    // The number of hatch steps grows with the zoom so that the band stays filled. A strip between
    // chords is 16 * 1.97 / 40, about 0.79 units wide; at scale 2 that is 1.6 pixels, divided into
    // n = 3 steps, so neighbouring lines lie less than a pixel apart.
    const int n = std::max(1, static_cast<int>(map.mx + 1));
    for (const double side : {1.0, -1.0}) {
        const auto at = [&](std::size_t k) {
            return map.Map(anchor.x + side * 16 * points[k].x(), anchor.y - side * 16 * points[k].y());
        };
        // Each pass covers the strip between the chord at k and the next at k + 2, sliding a line
        // from one to the other as t goes from 0 to 1.
        for (std::size_t k = 0; k + 3 < points.size(); k += 2)
            for (int j = 0; j <= n; ++j) {
                const double t = static_cast<double>(j) / n;
                painter.drawLine(at(k) * t + at(k + 2) * (1 - t), at(k + 1) * t + at(k + 3) * (1 - t));
            }
    }
    painter.restore();
}

// One placed text, upright in its box (a quarter turn for the vertical codes),
// the characters under an overbar with their bar.
void DrawPlacedText(QPainter& painter, const PreviewMapping& map, const PlacedText& text, const QFont& font) {
    std::vector<std::uint8_t> mask(text.text.size() + 1, 1);
    ComputeOverbarMask(text.text.c_str(), mask.data());
    QString shown;
    std::vector<bool> barred;
    // A mask value of 0 drops the character, 2 draws it with a bar, and other values draw it
    // plain.
    for (std::size_t i = 0; i < text.text.size(); ++i)
        if (mask[i]) {
            shown += QString::fromWCharArray(&text.text[i], 1);
            barred.push_back(mask[i] == 2);
        }
    // The two corners may come in either order, so the box is normalised before its centre is
    // taken.
    const QRectF box = QRectF(map.Map(text.box[0]), map.Map(text.box[1])).normalized();
    const bool vertical = (text.justify & 32) != 0;
    painter.save();
    painter.setFont(font);
    painter.translate(box.center());
    if (vertical) painter.rotate(-90);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(shown);
    // The origin is relative to the box centre, where the painter now stands. With ascent 16 and
    // descent 4 the baseline lies 6 below the centre, so the text reaches from -10 to +10.
    const QPointF origin(-width / 2, (metrics.ascent() - metrics.descent()) / 2);
    painter.drawText(origin, shown);
    double x = origin.x();
    // The bars are drawn one character at a time at the height of the ascent, so those of
    // neighbouring characters join into one line.
    for (int i = 0; i < shown.size(); ++i) {
        const double w = metrics.horizontalAdvance(shown.at(i));
        if (barred[static_cast<std::size_t>(i)])
            painter.drawLine(QPointF(x, origin.y() - metrics.ascent()), QPointF(x + w, origin.y() - metrics.ascent()));
        x += w;
    }
    painter.restore();
}

} // namespace

SelectComponentView::SelectComponentView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("symbolPreview"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of such a widget, so paintEvent must fill the whole
    // rectangle, which it does before it looks for a symbol.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(220, 220);
}

// The symbol is kept by its index, not by pointer, and is looked up again at each use. Null stores
// -1, which shows the empty box. A new symbol also drops the zoom and position of the last one.
void SelectComponentView::SetSymbol(const sSymbol* symbol) {
    m_symIdx = symbol ? SymbolIndexOf(symbol) : -1;
    m_AutoScale = true;
    update();
}

// The text the preview shows in place of an attribute. The instance name is made from the prefix:
// "r" gives R1, while an "X" prefix or none gives U1. Another attribute shows its value, or its
// name in angle brackets when the value is empty.
std::wstring SelectComponentView::AttributeString(std::int32_t id) const {
    const sSymbol* symbol = m_symIdx >= 0 ? SymbolAt(static_cast<std::int32_t>(m_symIdx)) : nullptr;
    if (!symbol) return L"";
    if (id == kAttrInstName) {
        const wchar_t* prefix = GetSymbolPrefix(symbol);
        if (!prefix[0]) return L"U1";
        const wchar_t first = ToUpperLatin1(prefix[0]);
        return std::wstring(1, first == L'X' ? L'U' : first) + L"1";
    }
    const wchar_t* value = GetSymbolAttribute(symbol, id);
    if (value && value[0]) return value;
    const wchar_t* name = AttributeNameById(id);
    return L"<" + std::wstring(name ? name : L"") + L">";
}

// Measures a temporary component and leaves 2 units on each side, so a box from 0 to 40 gives a
// range of -2 to 42. The margin also keeps a symbol of no width from giving a range of zero. The
// limits stored along with the range are what doMagnify later holds the view to.
void SelectComponentView::FitToSymbol(const sSymbol& symbol) {
    PreviewComp temp(m_symIdx, symbol, *this);
    UpdateCompBoundBox(&temp.comp, false);
    m_Xmin = m_XminLimit = temp.comp.boundBox[0].x - 2.0;
    m_Xmax = m_XmaxLimit = temp.comp.boundBox[1].x + 2.0;
    m_Ymin = m_YminLimit = temp.comp.boundBox[0].y - 2.0;
    m_Ymax = m_YmaxLimit = temp.comp.boundBox[1].y + 2.0;
}

void SelectComponentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ColorFromRGB(static_cast<std::int32_t>(g_schColor[12])));
    const sSymbol* symbol = m_symIdx >= 0 ? SymbolAt(static_cast<std::int32_t>(m_symIdx)) : nullptr;
    if (!symbol) return;
    // While m_AutoScale is set the range is fitted anew at each paint. Code that changes the range
    // must clear the flag, or the next paint undoes the change.
    if (m_AutoScale) FitToSymbol(*symbol);
    const double w = width(), h = height();
    // The smaller ratio makes the whole range fit both ways without distortion. A widget of 220 by
    // 220 and a range of 44 by 88 give min(5, 2.5) = 2.5 pixels per unit.
    m_mx = std::min(w / (m_Xmax - m_Xmin), h / (m_Ymax - m_Ymin));
    m_my = -m_mx;
    // The offsets put the middle of the range at the middle of the widget. With width 220, scale
    // 2.5 and a range of -2 to 42, m_bx is 110 - 50 = 60, and x = 20 lands at 110.
    m_bx = w / 2 - m_mx * (m_Xmax + m_Xmin) / 2;
    m_by = h / 2 - m_my * (m_Ymax + m_Ymin) / 2;
    if (!(m_mx > 0) || !std::isfinite(m_mx)) return; // nothing to draw: the empty box
    const PreviewMapping map{m_mx, m_bx, m_by, h};
    const QColor body = ColorFromRGB(static_cast<std::int32_t>(g_schColor[2]));
    const QColor fill = ColorFromRGB(static_cast<std::int32_t>(g_schColor[4]));
    const QColor textColour = ColorFromRGB(static_cast<std::int32_t>(g_schColor[5]));
    const QColor pinColour = ColorFromRGB(static_cast<std::int32_t>(g_schColor[9]));
    const auto bodyPen = [&](std::int32_t style) {
        QPen pen(body, 1);
        SetLineStyle(pen, style);
        return pen;
    };
    const wchar_t* prefix = GetSymbolPrefix(symbol);
    // Only symbols whose prefix starts with X get filled rectangles. The rectangles come first so
    // that their fill does not cover the texts, lines and pins.
    const bool filled = prefix[0] == L'X' || prefix[0] == L'x';
    for (std::uint32_t i = 0; i < symbol->nRects; ++i) {
        const QRectF r = QRectF(map.Map(symbol->rect[i].pnt[0]), map.Map(symbol->rect[i].pnt[1])).normalized();
        if (filled) painter.fillRect(r, fill);
        painter.setPen(bodyPen(symbol->rect[i].style));
        painter.drawRect(r);
    }
    PreviewComp temp(m_symIdx, *symbol, *this);
    // The text grows with the zoom but stays at least one pixel high, since Qt refuses a pixel
    // size of zero.
    QFont font(QString::fromLatin1(g_schFontName));
    // The base text height of 22 units at the scale of size index 2, as the sheet draws it.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(22 * m_mx))));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setPen(textColour);
    for (const PlacedText& text : ComponentTexts(temp.comp)) {
        // These two body texts are markers, not words to show; the loop over the symbol's texts
        // further down draws a picture at their place.
        if (text.ofBody && (text.text == L"TV" || text.text == L"VLM")) continue;
        DrawPlacedText(painter, map, text, font);
    }
    for (std::uint32_t i = 0; i < symbol->nLines; ++i) {
        painter.setPen(bodyPen(symbol->line[i].style));
        painter.drawLine(map.Map(symbol->line[i].pnt[0]), map.Map(symbol->line[i].pnt[1]));
    }
    for (std::uint32_t i = 0; i < symbol->nCircles; ++i) {
        painter.setPen(bodyPen(symbol->circle[i].style));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(map.Map(symbol->circle[i].pnt[0]), map.Map(symbol->circle[i].pnt[1])).normalized());
    }
    for (std::uint32_t i = 0; i < symbol->nArcs; ++i) {
        const sArc& arc = symbol->arc[i];
        // The first two points are opposite corners of the ellipse's box, in either order. The
        // last two only give the directions, seen from its centre, in which the arc's ends lie.
        const double cx = (arc.pnt[0].x + arc.pnt[1].x) / 2.0, cy = (arc.pnt[0].y + arc.pnt[1].y) / 2.0;
        const double rx = std::abs(arc.pnt[1].x - arc.pnt[0].x) / 2.0, ry = std::abs(arc.pnt[1].y - arc.pnt[0].y) / 2.0;
        double a1 = std::atan2(arc.pnt[2].y - cy, arc.pnt[2].x - cx);
        const double a2 = std::atan2(arc.pnt[3].y - cy, arc.pnt[3].x - cx);
        // The arc is drawn from a2 up to a1, so a1 must be the larger. For a1 = 0 and a2 = pi/2,
        // a1 becomes 2 pi and the arc sweeps three quarters of a turn. Equal angles give the full
        // ellipse.
        if (a1 <= a2) a1 += 2 * M_PI;
        QPainterPath path;
        // 33 points make 32 straight pieces, whatever the sweep or the zoom.
        for (int k = 0; k <= 32; ++k) {
            const double a = a2 + k * (a1 - a2) / 32;
            const QPointF p = map.Map(cx + rx * std::cos(a), cy + ry * std::sin(a));
            if (k == 0) path.moveTo(p);
            else path.lineTo(p);
        }
        painter.setPen(bodyPen(arc.style));
        painter.drawPath(path);
    }
    for (std::uint32_t i = 0; i < symbol->nTexts; ++i) {
        const sText& t = symbol->text[i];
        if (!t.text) continue;
        if (std::wcscmp(t.text, L"TV") == 0) DrawMakerLogo(painter, map, t.pnt);
        if (std::wcscmp(t.text, L"VLM") == 0) {
            const QPointF p = map.Map(t.pnt);
            DrawLogoPicture(painter, p.x(), p.y(), 0.09 * m_mx);
        }
    }
    for (std::uint32_t i = 0; i < symbol->nPins; ++i) {
        const QPointF p = map.Map(symbol->pin[i].pnt);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(QRectF(p - QPointF(1, 1), p + QPointF(1, 1)));
        painter.setPen(QPen(pinColour, 1));
        // The square is 8 symbol units wide and scales with the zoom, while the white dot keeps a
        // radius of one pixel.
        const double half = 4 * m_mx;
        painter.drawRect(QRectF(p - QPointF(half, half), p + QPointF(half, half)));
    }
}

// The position is the start for the first move of a drag. Taking the focus lets the Space key
// reach the preview afterwards.
void SelectComponentView::mousePressEvent(QMouseEvent* event) {
    m_mouseDragLocation = event->position();
    setFocus();
}

void SelectComponentView::mouseMoveEvent(QMouseEvent* event) {
    // Without a scale from an earlier paint the division below has no meaning, so the move is
    // ignored.
    if (event->buttons() == Qt::NoButton || !(m_mx > 0)) return;
    const QPointF at = event->position();
    // View y grows upwards in the preview's own units, downwards in the widget's.
    const double dx = (m_mouseDragLocation.x() - at.x()) / m_mx;
    // m_my is negative, so dragging down lowers the range and the picture follows the pointer. At
    // scale 2, 10 pixels down shift the range by -5 units.
    const double dy = (at.y() - m_mouseDragLocation.y()) / m_my;
    m_Xmin += dx, m_Xmax += dx, m_Ymin += dy, m_Ymax += dy;
    m_AutoScale = false;
    // Each move counts from the one before it, so the distances add up over the drag.
    m_mouseDragLocation = at;
    update();
}

// Changes the units per pixel by f: negative zooms in, positive zooms out. px is counted from the
// left edge and py from the bottom edge of the widget. Each side of the range moves in proportion
// to its distance from that point, so the point stays under the pointer unless a limit below takes
// effect.
void SelectComponentView::doMagnify(double f, double px, double py) {
    const double w = width(), h = height();
    // Zooming in stops once both spans are below 32 units, and zooming out once both are above
    // 10000. One span past its bound is not enough to stop it.
    if (f < 0 && m_Ymax - m_Ymin < 32 && m_Xmax - m_Xmin < 32) return;
    if (f >= 0 && m_Ymax - m_Ymin > 10000 && m_Xmax - m_Xmin > 10000) return;
    f = std::clamp(f, -0.25, 0.25);
    m_Xmax += f * (w - px);
    m_Xmin -= f * px;
    m_Ymax += f * py;
    m_Ymin -= f * (h - py);
    // The view may pass the fitted range by a fifth of its size on each side: limits of 0 and 100
    // allow -20 to 120. Dragging has no such bound, so a zoom after a long drag can pull the range
    // back.
    const double mx = 0.2 * (m_XmaxLimit - m_XminLimit), my = 0.2 * (m_YmaxLimit - m_YminLimit);
    m_Xmin = std::max(m_Xmin, m_XminLimit - mx);
    m_Xmax = std::min(m_Xmax, m_XmaxLimit + mx);
    m_Ymin = std::max(m_Ymin, m_YminLimit - my);
    m_Ymax = std::min(m_Ymax, m_YmaxLimit + my);
    // Zooming in can take more than a narrow span has. A span of 20 units in a widget 220 wide
    // with f = -0.1 loses 22 and turns over, and the swap makes it 2 wide again.
    if (m_Xmin > m_Xmax) std::swap(m_Xmin, m_Xmax);
    if (m_Ymin > m_Ymax) std::swap(m_Ymin, m_Ymax);
    m_AutoScale = false;
    update();
}

void SelectComponentView::wheelEvent(QWheelEvent* event) {
    if (!(m_mx > 0)) return;
    // A notch is ten of the scroll steps the zoom is scaled for; the wheel turned
    // away from the user zooms in, as in the schematic window.
    const double deltaY = event->angleDelta().y() / 12.0;
    const QPointF at = event->position();
    // Dividing by the scale makes the step relative. One notch gives f = -0.1 / m_mx, which takes
    // a tenth off the 1 / m_mx units per pixel, as long as the clamp in doMagnify does not cut it.
    doMagnify(-0.01 * deltaY / m_mx, at.x(), height() - at.y());
    event->accept();
}

void SelectComponentView::keyPressEvent(QKeyEvent* event) {
    // Space brings back the fit to the symbol after zooming or dragging.
    if (event->key() == Qt::Key_Space && event->text() == QStringLiteral(" ")) {
        m_AutoScale = true;
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SelectComponentView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_mx > 0) {
            // The gesture's value is the relative change of size, so 0.1 takes a tenth off the
            // units per pixel, like one wheel notch.
            doMagnify(-gesture->value() / m_mx, gesture->position().x(), height() - gesture->position().y());
            return true;
        }
    }
    return QWidget::event(event);
}

// ---- the tree of entries ----

class BrowserTreeModel : public QAbstractItemModel {
public:
    // The model keeps no entries of its own. It reads the browser's m_list and m_tree through the
    // reference, so the two must always match each other.
    explicit BrowserTreeModel(SelectComponent& browser) : QAbstractItemModel(&browser), m_browser(browser) {}
    // Must be called whenever the list is replaced, since the view's indexes carry positions in
    // the old one.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // An index carries the entry's position plus one as its id: entry 7 has id 8. An invalid
    // index, which Qt uses for the root, gives -1.
    long EntryOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<long>(index.internalId()) - 1 : -1;
    }
    // The row is not stored, so it is found by searching the children of the entry's parent. The
    // result is in column 0, and an entry out of range gives an invalid index.
    QModelIndex IndexOfEntry(long entry) const {
        if (entry < 0 || static_cast<std::size_t>(entry) >= m_browser.m_list.size()) return {};
        const long parent = m_browser.m_tree.parent[static_cast<std::size_t>(entry)];
        const std::vector<std::size_t>& siblings = Children(parent);
        const auto it = std::find(siblings.begin(), siblings.end(), static_cast<std::size_t>(entry));
        if (it == siblings.end()) return {};
        return createIndex(static_cast<int>(it - siblings.begin()), 0, static_cast<quintptr>(entry + 1));
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const std::vector<std::size_t>& list = Children(EntryOf(parent));
        if (row < 0 || static_cast<std::size_t>(row) >= list.size() || column < 0 || column > 1) return {};
        return createIndex(row, column, static_cast<quintptr>(list[static_cast<std::size_t>(row)] + 1));
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const long entry = EntryOf(child);
        if (entry < 0) return {};
        // A top-level entry has a negative parent, for which IndexOfEntry returns the invalid
        // index that Qt expects.
        return IndexOfEntry(m_browser.m_tree.parent[static_cast<std::size_t>(entry)]);
    }
    int rowCount(const QModelIndex& parent) const override {
        // By Qt's convention only the first column has children.
        if (parent.column() > 0) return 0;
        return static_cast<int>(Children(EntryOf(parent)).size());
    }
    int columnCount(const QModelIndex&) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        const long entry = EntryOf(index);
        if (entry < 0 || role != Qt::DisplayRole) return {};
        const std::wstring& text = m_browser.m_list[static_cast<std::size_t>(entry)];
        if (index.column() == 0) return QString::fromStdWString(EntryDisplayText(text));
        // The description is looked up at each request and not kept here.
        return QString::fromStdWString(m_browser.DescriptionOf(entry));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("Description");
    }

private:
    const std::vector<std::size_t>& Children(long entry) const {
        // A negative entry stands for the root and gets the top-level list.
        if (entry < 0 || static_cast<std::size_t>(entry) >= m_browser.m_tree.children.size()) return m_browser.m_tree.top;
        return m_browser.m_tree.children[static_cast<std::size_t>(entry)];
    }
    SelectComponent& m_browser;
};

// ---- the browser ----

SelectComponent::SelectComponent(QWidget* parent) : SmallSheet(parent, "SelectComponent") {
    setWindowTitle(QStringLiteral("Select Component Symbol"));
    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(content);
    m_combo->setObjectName(QStringLiteral("symbolFolder"));
    m_combo->setEditable(true);
    // A typed path is used for listing but does not become an item, so item 0 stays the library.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_outline = new QTreeView(content);
    m_outline->setObjectName(QStringLiteral("symbolOutline"));
    m_model = new BrowserTreeModel(*this);
    m_outline->setModel(m_model);
    m_outline->setUniformRowHeights(true);
    // A double click goes to OnOK, which expands a folder itself; the view's own handling would
    // toggle it a second time.
    m_outline->setExpandsOnDoubleClick(false);
    m_outline->header()->setStretchLastSection(true);
    m_outline->setColumnWidth(0, 170);
    m_outline->setMinimumWidth(380);
    m_searchField = NewField(content, "symbolSearch");
    m_searchField->setPlaceholderText(QStringLiteral("Type a part name"));
    m_view = new SelectComponentView(content);
    m_textDescription = new QLabel(content);
    m_textDescription->setObjectName(QStringLiteral("symbolDescription"));
    m_textDescription->setWordWrap(true);
    m_textDescription->setMinimumHeight(48);
    m_textDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Top directory:"), content), 0, 0);
    grid->addWidget(m_combo, 1, 0);
    grid->addWidget(m_outline, 2, 0);
    grid->addWidget(m_searchField, 3, 0);
    grid->addWidget(m_view, 0, 1, 3, 1);
    grid->addWidget(m_textDescription, 3, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(2, 1);
    AddContent(content);
    m_buttonOpenJig = AddButton(QStringLiteral("Open Demonstration Schematic"), "openJigButton", -1);
    AddButton(QStringLiteral("Cancel"), "cancelButton", -1);
    m_buttonOK = AddButton(QStringLiteral("OK"), "okButton", -1);
    m_buttonOK->setDefault(true);
    resize(760, 500);

    connect(m_combo, &QComboBox::activated, this, [this] { OnComboBox(); });
    connect(m_combo->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnComboBox(); });
    // textEdited comes only from the user's typing. The setText calls in SearchChanged and
    // EntryClicked therefore do not start another search.
    connect(m_searchField, &QLineEdit::textEdited, this, &SelectComponent::SearchChanged);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { OnOK(); });
    connect(m_outline, &QTreeView::doubleClicked, this, [this] { OnOK(); });
    // setModel creates the selection model, so this connection has to come after it. The flag
    // keeps a selection made by code from being taken for a click.
    connect(m_outline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_selectingFromSearch) EntryClicked(m_model->EntryOf(current));
            });
    connect(m_buttonOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(findChild<QPushButton*>(QStringLiteral("cancelButton")), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_buttonOpenJig, &QPushButton::clicked, this, [this] { OnOpenJig(); });
}

SelectComponent::~SelectComponent() = default;

QWidget* SelectComponent::AutoPositionTarget() const { return m_buttonOK; }

void SelectComponent::UpdateGUIfromData() {
    m_combo->clear();
    // The folder the symbol lookups search as the library (set from lib/sym at start-up).
    m_libraryFolder = SchematicModel().symbolRoot.empty() ? g_libSymPath : SchematicModel().symbolRoot;
    while (m_libraryFolder.size() > 1 && m_libraryFolder.back() == L'/') m_libraryFolder.pop_back();
    const QFontMetricsF metrics(m_combo->font());
    // The width of four letters is held back from the box's width before the path is shortened.
    const double room = m_combo->width() - metrics.horizontalAdvance(QStringLiteral("WXYZ"));
    m_combo->addItem(QString::fromStdWString(ShortenPathToWidth(m_libraryFolder, room, [&metrics](const std::wstring& t) {
        return metrics.horizontalAdvance(QString::fromStdWString(t));
    })));
    if (!m_topDirectory.empty()) m_combo->addItem(QString::fromStdWString(m_topDirectory));
    m_combo->setCurrentIndex(0);
    // Setting the index in code does not raise activated, so the listing is started by hand.
    OnComboBox();
    m_searchField->setFocus();
}

void SelectComponent::OnComboBox() {
    // The symbol chosen last stays chosen when the same folder is listed again.
    const long previous = SelectedEntry();
    const std::wstring kept =
        previous >= 0 && static_cast<std::size_t>(previous) < m_list.size() ? m_list[static_cast<std::size_t>(previous)] : L"";
    const std::wstring keptFolder = m_lastTopDir;
    m_list.clear();
    const int item = m_combo->currentIndex();
    // Typing into the box leaves the current index at 0, so the text must also be unchanged for
    // the entry to mean the library.
    const bool library = item == 0 && m_combo->currentText() == m_combo->itemText(0);
    if (library) {
        // The library's own folder, not the shortened text the box shows.
        m_lastTopDir = m_libraryFolder;
        // The name array ends with a null pointer; a null array leaves the list empty.
        if (const wchar_t* const* names = GetSymbolLibraryNames(0))
            for (; *names; ++names) m_list.emplace_back(*names);
    } else {
        m_lastTopDir = m_combo->currentText().toStdWString();
        m_list = ListFolderSymbols(m_lastTopDir);
    }
    // The tree refers to entries by position, so the order is fixed: sort, build the tree, then
    // reset the model. Sorting later would make the positions in the tree wrong.
    SortBrowserEntries(m_list);
    m_tree = BuildBrowserTree(m_list);
    m_model->Reset();
    const auto found = std::find(m_list.begin(), m_list.end(), kept);
    // The same text in another folder would be another symbol, so the choice is restored only when
    // the folder is unchanged.
    if (!kept.empty() && m_lastTopDir == keptFolder && found != m_list.end()) {
        const long entry = static_cast<long>(found - m_list.begin());
        // Walks up the parents to the root, where the parent is negative, and opens each folder on
        // the way.
        for (long folder = m_tree.parent[static_cast<std::size_t>(entry)]; folder >= 0;
             folder = m_tree.parent[static_cast<std::size_t>(folder)])
            m_outline->expand(m_model->IndexOfEntry(folder));
        SelectEntry(entry);
    }
    UpdateJigButton(SelectedEntry());
}

std::wstring SelectComponent::ComputeSymbolPath(const std::wstring& entry) const {
    // Entries are relative to the folder listed last, so a path made after m_lastTopDir changes
    // would point elsewhere.
    return MakePath(m_lastTopDir.c_str(), entry.c_str(), nullptr);
}

const sSymbol* SelectComponent::FindSymbol(const std::wstring& entry) const {
    return LookupSymbol(ComputeSymbolPath(entry).c_str(), nullptr);
}

// A folder shows a text made from the number of its children. "--" means a bad position or a
// symbol that was not found, while an empty text means a symbol without a description.
std::wstring SelectComponent::DescriptionOf(long entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_list.size()) return L"--";
    const std::wstring& text = m_list[static_cast<std::size_t>(entry)];
    if (IsFolderEntry(text)) return FolderDescription(m_tree.children[static_cast<std::size_t>(entry)].size());
    const sSymbol* symbol = FindSymbol(text);
    if (!symbol) return L"--";
    const wchar_t* description = GetSymbolAttribute(symbol, kAttrDescription);
    return description ? description : L"";
}

long SelectComponent::SelectedEntry() const {
    const QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_model->EntryOf(rows.first());
}

void SelectComponent::SelectEntry(long entry) {
    const QModelIndex index = m_model->IndexOfEntry(entry);
    if (!index.isValid()) return;
    // The change signal is raised inside setCurrentIndex, so the flag needs to be set only around
    // that call. EntryClicked is thereby skipped, and callers must update the preview themselves.
    m_selectingFromSearch = true;
    m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_selectingFromSearch = false;
    m_outline->scrollTo(index);
}

void SelectComponent::SearchChanged(const QString& text) {
    std::wstring matched;
    const long index = ClosestMatch(m_list, text.toStdWString(), matched);
    if (index >= 0 && static_cast<std::size_t>(index) < m_list.size()) {
        const std::wstring entry = m_list[static_cast<std::size_t>(index)].substr(0, 1023);
        const std::size_t slash = entry.find_last_of(L'/');
        if (slash != std::wstring::npos) {
            // A folder entry is its path in square brackets: for an entry "a/b/c" the folder
            // looked for is "[a/b]", in any letter case.
            const std::wstring folder = L"[" + entry.substr(0, slash) + L"]";
            const auto it = std::find_if(m_list.begin(), m_list.end(), [&folder](const std::wstring& e) {
                return wcsicmp(e.c_str(), folder.c_str()) == 0;
            });
            if (it != m_list.end()) {
                // Closing the others first leaves the match's folder as the one opened, so folders
                // do not pile up while typing.
                m_outline->collapseAll();
                m_outline->expand(m_model->IndexOfEntry(static_cast<long>(it - m_list.begin())));
            }
        }
        SelectEntry(index);
        // Called here because SelectEntry suppresses the click handling, which would also have
        // replaced the typed text with the entry's name.
        DisplaySymbol(index);
        if (!matched.empty()) m_searchField->setText(QString::fromStdWString(matched));
    }
    UpdateJigButton(SelectedEntry());
}

void SelectComponent::EntryClicked(long entry) {
    // There is no current entry after the model is reset, for example.
    if (entry < 0) return;
    const std::wstring& text = m_list[static_cast<std::size_t>(entry)];
    if (IsFolderEntry(text)) {
        // A folder has no symbol to show, so the preview and description keep what they had.
        m_searchField->clear();
    } else {
        m_searchField->setText(QString::fromStdWString(EntryDisplayText(text)));
        DisplaySymbol(entry);
    }
    UpdateJigButton(entry);
}

// A symbol that is not found clears both the description and the preview, so neither shows the one
// before.
void SelectComponent::DisplaySymbol(long entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_list.size()) return;
    const sSymbol* symbol = FindSymbol(m_list[static_cast<std::size_t>(entry)]);
    const wchar_t* description = symbol ? GetSymbolAttribute(symbol, kAttrDescription) : nullptr;
    if (description && description[0])
        m_textDescription->setText(QString::fromStdWString(DecodeDescriptionEscapes(description, false)));
    else
        m_textDescription->clear();
    m_view->SetSymbol(symbol);
}

void SelectComponent::UpdateJigButton(long entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_list.size()) {
        m_buttonOpenJig->setEnabled(false);
        return;
    }
    // The button is enabled only when a demonstration schematic is found for the entry's file
    // name.
    m_jig = DemonstrationSchematic(g_examplesFolder, EntryFileName(m_list[static_cast<std::size_t>(entry)]));
    m_buttonOpenJig->setEnabled(!m_jig.empty());
}

void SelectComponent::OnOK() {
    // Cleared first, so that the path is set only when a symbol was really chosen.
    m_SymPath.clear();
    const long entry = SelectedEntry();
    if (entry < 0) {
        QApplication::beep();
        return;
    }
    const std::wstring& text = m_list[static_cast<std::size_t>(entry)];
    // OK on a folder opens it and leaves the dialog up.
    if (IsFolderEntry(text)) {
        m_outline->expand(m_model->IndexOfEntry(entry));
        return;
    }
    m_SymPath = ComputeSymbolPath(text);
    done(1);
}

void SelectComponent::OnCancel() {
    m_SymPath.clear();
    done(0);
}

void SelectComponent::OnOpenJig() {
    // Looked up again from the present selection and not taken from UpdateJigButton, which leaves
    // the old value in place when no entry is selected.
    m_jig.clear();
    const long entry = SelectedEntry();
    if (entry >= 0) m_jig = DemonstrationSchematic(g_examplesFolder, EntryFileName(m_list[static_cast<std::size_t>(entry)]));
    if (m_jig.empty()) {
        QApplication::beep();
        return;
    }
    // With this result the caller finds the schematic's path in m_jig.
    done(2);
}

} // namespace tarvex
