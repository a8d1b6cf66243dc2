// Finds the top-level windows that one start of the program should show on the
// X server of DISPLAY by their exact titles, waits until each has painted and
// its picture has settled, saves a screenshot of each as PNG and checks each
// picture: a drawn window (a background and text, not pixel for pixel) that
// shows a known text of it. Any other shown top-level window (an alert, a window
// of the wrong document) fails the start.
//   tarvex_window_probe OUTPUT.png SECONDS TITLE FONT TEXT [TITLE FONT TEXT]...
//   tarvex_window_probe --picture PICTURE.png FONT TEXT
//   tarvex_window_probe --locate SECONDS TITLE FONT TEXT [PICTURE.png]
//   tarvex_window_probe --screen PICTURE.png
// FONT is sans-SIZE or mono-SIZE (DejaVu Sans or DejaVu Sans Mono), SIZE in
// points or, ending in "px", in pixels. The first window's picture is
// OUTPUT.png, the next ones' OUTPUT-2.png, ... With --picture only the text is
// searched for, in a saved screenshot: the way to choose a text and font for a
// window. With --locate the window of that title is grabbed until it shows
// the text, and the text's box is printed as "X Y WIDTH HEIGHT" in screen
// pixels (the way a test finds a painted text to click on; PICTURE.png keeps
// the last grab); an empty TITLE searches the whole screen. Exit status 0 when every window was found with its content
// and no other, or the text was located. With --screen the whole screen is
// saved (what a failed test leaves for a person to look at).
//
// The window's widgets cannot be reached from another process, and there is no
// OCR here; but the program draws its texts with Qt in the two DejaVu fonts it
// installs, so this process, with the same Qt and the same font files, draws the
// same letters. It draws the text and looks for that picture of it in the
// screenshot, grey level against grey level (see BestTextMatch).
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

struct ShownWindow {
    xcb_window_t id = 0;
    std::string title; // _NET_WM_NAME, else WM_NAME
    bool namesAgree = true; // both names set alike where both are set
};

// The shown (viewable) top-level windows, in stacking order.
std::vector<ShownWindow> ShownWindows(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    std::vector<ShownWindow> shown;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable) continue;
        const std::string net = WindowProperty(connection, children[i], netName, utf8);
        const std::string plain = WindowProperty(connection, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        shown.push_back({children[i], net.empty() ? plain : net, net.empty() || plain.empty() || net == plain});
    }
    std::free(tree);
    return shown;
}

struct ExpectedWindow {
    std::string title;
    QFont font;
    QString text;
};

bool ParseFont(const std::string& spec, QFont* font) {
    const std::size_t dash = spec.find('-');
    if (dash == std::string::npos) return false;
    const std::string family = spec.substr(0, dash);
    const double size = std::atof(spec.c_str() + dash + 1);
    if (size <= 0.0 || (family != "sans" && family != "mono")) return false;
    *font = QFont(QString::fromLatin1(family == "sans" ? "DejaVu Sans" : "DejaVu Sans Mono"));
    font->setStyleHint(family == "sans" ? QFont::SansSerif : QFont::TypeWriter);
    if (spec.ends_with("px"))
        font->setPixelSize(static_cast<int>(size));
    else
        font->setPointSizeF(size);
    return true;
}

// A picture's grey levels, 0 (black) to 255, row by row.
struct Greys {
    int width = 0, height = 0;
    std::vector<float> level;
    float At(int x, int y) const { return level[static_cast<std::size_t>(y) * width + x]; }
};

Greys GreysOf(const QImage& image) {
    Greys g{image.width(), image.height(), {}};
    g.level.reserve(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) g.level.push_back(static_cast<float>(qGray(image.pixel(x, y))));
    return g;
}

// The text as this program draws it, black on white, cropped to what it
// touches: the grey levels of that box, the offsets of its solid ink (darker
// than mid-grey) and the columns [first, last) of each of its letters.
struct TextMask {
    Greys box;
    std::vector<std::pair<int, int>> ink;
    std::vector<std::pair<int, int>> letters;
};

// Qt places a text at fractions of a pixel (the window's at whatever fraction
// its layout gives), and the letters' anti-aliased edges differ with the
// fraction: the text is drawn at eighths of a pixel, one mask each.
std::vector<TextMask> RenderedText(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    std::vector<TextMask> masks;
    for (int eighth = 0; eighth < 8; ++eighth) {
        QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(4 + eighth / 8.0, 4 + metrics.ascent()), text);
        }
        const Greys all = GreysOf(image);
        int left = all.width, top = all.height, right = -1, bottom = -1;
        for (int y = 0; y < all.height; ++y)
            for (int x = 0; x < all.width; ++x)
                if (all.At(x, y) < 255.0f) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0) return {};
        TextMask mask;
        mask.box = {right - left + 1, bottom - top + 1, {}};
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                mask.box.level.push_back(all.At(x, y));
                if (all.At(x, y) < 128.0f) mask.ink.emplace_back(x - left, y - top);
            }
        for (int i = 0; i < text.size(); ++i) {
            if (text[i].isSpace()) continue;
            const int first = std::max(0, 4 + metrics.horizontalAdvance(text.left(i)) - left);
            const int last = std::min(mask.box.width, 4 + metrics.horizontalAdvance(text.left(i + 1)) - left);
            if (first < last) mask.letters.emplace_back(first, last);
        }
        masks.push_back(std::move(mask));
    }
    return masks;
}

// The correlation of the grey levels in columns [x0, x1) of the mask's box and
// of the picture's box at (ox, oy), signed so that text of the mask's shape
// scores 1 whether it is dark on light or (`lightText`) light on dark: colours
// and contrast do not change it, a letter of another shape lowers it.
double Correlation(const Greys& picture, const TextMask& mask, int ox, int oy, bool lightText, int x0, int x1) {
    const int h = mask.box.height;
    const double n = static_cast<double>(x1 - x0) * h;
    double sm = 0, sp = 0;
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x1; ++x) sm += mask.box.At(x, y), sp += picture.At(ox + x, oy + y);
    const double mm = sm / n, mp = sp / n;
    double cross = 0, vm = 0, vp = 0;
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x1; ++x) {
            const double a = mask.box.At(x, y) - mm, b = picture.At(ox + x, oy + y) - mp;
            cross += a * b, vm += a * a, vp += b * b;
        }
    if (vm <= 0.0 || vp <= 0.0) return 0.0;
    return (lightText ? -cross : cross) / std::sqrt(vm * vp);
}

// How well the picture shows the text at its best place: the correlation of
// its worst-matching letter there (one wrong letter in a word is enough to
// fail, where the whole box would still correlate well). Only places whose
// solid ink, dark pixels or light ones, mostly is the mask's are weighed (the
// ink both share is at least half the ink either has in the box); a sum table
// of the picture's ink rejects most places at once, so that a window is
// searched in a fraction of a second.
struct TextPlace {
    int x = 0, y = 0, width = 0, height = 0; // the best place's box in the picture
};

double BestTextMatch(const QImage& image, const std::vector<TextMask>& masks, TextPlace* place = nullptr) {
    const Greys picture = GreysOf(image);
    const int w = picture.width, h = picture.height;
    double best = 0.0;
    for (const bool lightText : {false, true}) {
        std::vector<unsigned char> ink(static_cast<std::size_t>(w) * h);
        std::vector<int> sum(static_cast<std::size_t>(w + 1) * (h + 1), 0); // ink above and left of (x, y)
        auto S = [&](int x, int y) -> int& { return sum[static_cast<std::size_t>(y) * (w + 1) + x]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool on = (picture.At(x, y) < 128.0f) != lightText;
                ink[static_cast<std::size_t>(y) * w + x] = on;
                S(x + 1, y + 1) = S(x, y + 1) + S(x + 1, y) - S(x, y) + on;
            }
        for (const TextMask& mask : masks) {
            const int mw = mask.box.width, mh = mask.box.height, n = static_cast<int>(mask.ink.size());
            if (n == 0 || mw > w || mh > h) continue;
            for (int oy = 0; oy + mh <= h; ++oy)
                for (int ox = 0; ox + mw <= w; ++ox) {
                    const int inked = S(ox + mw, oy + mh) - S(ox, oy + mh) - S(ox + mw, oy) + S(ox, oy);
                    if (2 * std::min(n, inked) < std::max(n, inked)) continue;
                    int shared = 0;
                    for (const auto& [dx, dy] : mask.ink)
                        shared += ink[static_cast<std::size_t>(oy + dy) * w + ox + dx];
                    if (2 * shared < n + inked - shared) continue;
                    double worst = 1.0;
                    for (const auto& [first, last] : mask.letters) {
                        worst = std::min(worst, Correlation(picture, mask, ox, oy, lightText, first, last));
                        if (worst <= best) break;
                    }
                    if (worst > best && place) *place = {ox, oy, mw, mh};
                    best = std::max(best, worst);
                }
        }
    }
    return best;
}

// The worst letter's correlation at the best place that counts as showing the
// text. Measured on this program's windows: their texts score 0.90 to 1 (the
// letters a window draws at other fractions of a pixel than eighths), a word
// with one other letter at most 0.79 ("Exemples" for "Examples"; a 6 for a 5
// scores 0.70) and a word that is not there far less.
constexpr double kTextMatch = 0.85;

// One colour fills much of the picture (the background), and a small share of
// its pixels is much darker or lighter than that (text, frames, traces).
bool HasDrawnContent(const QImage& image, bool report) {
    std::map<QRgb, long> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    const long total = static_cast<long>(image.width()) * image.height();
    QRgb background = 0;
    long backgroundCount = 0;
    for (const auto& [colour, count] : counts)
        if (count > backgroundCount) background = colour, backgroundCount = count;
    long dark = 0;
    for (const auto& [colour, count] : counts)
        if (std::abs(qGray(colour) - qGray(background)) > 80) dark += count;
    if (report)
        std::printf("  %dx%d: %zu colours, background #%06x on %.1f%%, dark %.2f%%\n", image.width(), image.height(),
                    counts.size(), background & 0xFFFFFFu, 100.0 * backgroundCount / total, 100.0 * dark / total);
    return image.width() >= 200 && image.height() >= 100 && counts.size() >= 8 && backgroundCount * 4 > total &&
           dark * 1000 > total && dark * 2 < total;
}

std::string Listed(const std::vector<ShownWindow>& windows) {
    std::string list;
    for (const ShownWindow& w : windows) list += (list.empty() ? "\"" : ", \"") + w.title + "\"";
    return list.empty() ? "none" : list;
}

// A saved screenshot shows the text.
int CheckPicture(const char* picture, const char* fontSpec, const char* text) {
    QFont font;
    if (!ParseFont(fontSpec, &font)) {
        std::fprintf(stderr, "font \"%s\" is neither sans-SIZE nor mono-SIZE\n", fontSpec);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(picture));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read the picture %s\n", picture);
        return 1;
    }
    const double match = BestTextMatch(image, RenderedText(font, QString::fromUtf8(text)));
    std::printf("%s: text \"%s\": agreement %.3f\n", picture, text, match);
    if (match >= kTextMatch) return 0;
    std::fprintf(stderr, "the picture %s does not show \"%s\"\n", picture, text);
    return 1;
}

// The picture in the grey of each pixel's brightest channel: a coloured text on
// a dark ground (a trace's label) stands out there as a white one would.
QImage BrightestChannel(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            const int m = std::max({qRed(c), qGreen(c), qBlue(c)});
            out.setPixel(x, y, qRgb(m, m, m));
        }
    return out;
}

// The first shown top-level window of the title, 0 when there is none.
xcb_window_t ShownWindowTitled(xcb_connection_t* connection, xcb_window_t root, const std::string& title) {
    for (const ShownWindow& w : ShownWindows(connection, root))
        if (w.title == title) return w.id;
    return 0;
}

int LocateText(int seconds, const std::string& title, const char* fontSpec, const char* text, const char* picture) {
    QFont font;
    if (!ParseFont(fontSpec, &font)) {
        std::fprintf(stderr, "font \"%s\" is neither sans-SIZE nor mono-SIZE\n", fontSpec);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::vector<TextMask> masks = RenderedText(font, QString::fromUtf8(text));
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    QImage image, previous;
    double match = 0.0;
    for (;;) {
        // An empty title stands for the whole screen (a context menu is a window without a title).
        if (const xcb_window_t id = title.empty() ? root : ShownWindowTitled(connection, root, title)) {
            // A grab takes what the screen shows, and windows overlap (there is no window manager).
            if (id != root) {
                const std::uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
                xcb_flush(connection);
            }
            image = QGuiApplication::primaryScreen()->grabWindow(id == root ? 0 : id).toImage();
            // A picture counts once two grabs 100 ms apart are alike: the window has painted.
            if (!image.isNull() && image == previous) {
                TextPlace place;
                match = BestTextMatch(image, masks, &place);
                if (match < kTextMatch) match = BestTextMatch(BrightestChannel(image), masks, &place);
                if (match >= kTextMatch) {
                    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
                    const int x = at ? at->dst_x : 0, y = at ? at->dst_y : 0;
                    std::free(at);
                    if (picture) image.save(QString::fromLocal8Bit(picture), "PNG");
                    std::printf("%d %d %d %d\n", x + place.x, y + place.y, place.width, place.height);
                    xcb_disconnect(connection);
                    return 0;
                }
            }
            previous = image;
        }
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (picture && !image.isNull()) image.save(QString::fromLocal8Bit(picture), "PNG");
    std::fprintf(stderr, "the window \"%s\" did not show \"%s\" within %d s (best agreement %.3f)\n", title.c_str(),
                 text, seconds, match);
    xcb_disconnect(connection);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--screen") == 0) {
        QGuiApplication app(argc, argv);
        return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--locate") == 0) {
        QGuiApplication app(argc, argv);
        return LocateText(std::atoi(argv[2]), argv[3], argv[4], argv[5], argc == 7 ? argv[6] : nullptr);
    }
    if (argc == 5 && std::strcmp(argv[1], "--picture") == 0) {
        QGuiApplication app(argc, argv);
        return CheckPicture(argv[2], argv[3], argv[4]);
    }
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT.png SECONDS TITLE FONT TEXT [TITLE FONT TEXT]...\n"
                     "       %s --picture PICTURE.png FONT TEXT\n"
                     "       %s --locate SECONDS TITLE FONT TEXT [PICTURE.png]\n"
                     "       %s --screen PICTURE.png\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    const int seconds = std::atoi(argv[2]);
    QGuiApplication app(argc, argv);
    std::vector<ExpectedWindow> expected;
    for (int i = 3; i + 2 < argc; i += 3) {
        ExpectedWindow window{argv[i], QFont(), QString::fromUtf8(argv[i + 2])};
        if (!ParseFont(argv[i + 1], &window.font)) {
            std::fprintf(stderr, "font \"%s\" is neither sans-SIZE nor mono-SIZE\n", argv[i + 1]);
            return 2;
        }
        expected.push_back(window);
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto allShown = [&](const std::vector<ShownWindow>& shown) {
        return std::all_of(expected.begin(), expected.end(), [&](const ExpectedWindow& e) {
            return std::any_of(shown.begin(), shown.end(), [&](const ShownWindow& w) { return w.title == e.title; });
        });
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<ShownWindow> shown;
    while (!allShown(shown = ShownWindows(connection, root)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!allShown(shown)) {
        std::fprintf(stderr, "not every window expected was shown within %d s; shown: %s\n", seconds,
                     Listed(shown).c_str());
        return 1;
    }
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::printf("windows shown after %.1f s\n", since());
    bool ok = true;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const ExpectedWindow& e = expected[k];
        const xcb_window_t id =
            std::find_if(shown.begin(), shown.end(), [&](const ShownWindow& w) { return w.title == e.title; })->id;
        const std::vector<TextMask> masks = RenderedText(e.font, e.text);
        // Windows of one start may overlap, and a grab takes what the screen
        // shows: this one goes on top first (there is no window manager).
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection);
        // A shown window may not have painted yet, or paint in steps (a loaded
        // machine takes seconds): its picture counts once two grabs 100 ms
        // apart are alike and show drawn content, and the text is looked for in
        // such a picture only; one that lacks it is grabbed on until the text
        // shows or the time is up (at least 5 s for each window).
        const auto last = std::max(deadline, Clock::now() + std::chrono::seconds(5));
        QImage image, previous;
        bool settled = false, searched = false;
        double match = 0.0;
        for (;;) {
            image = QGuiApplication::primaryScreen()->grabWindow(id).toImage();
            const bool same = !image.isNull() && image == previous;
            if (!same) searched = false;
            settled = same && HasDrawnContent(image, false);
            if (settled && !searched) {
                match = BestTextMatch(image, masks);
                searched = true;
            }
            if ((settled && match >= kTextMatch) || Clock::now() >= last) break;
            previous = image;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::string path = output;
        if (k > 0) path.insert(path.size() - (path.ends_with(".png") ? 4 : 0), "-" + std::to_string(k + 1));
        std::printf("window 0x%x \"%s\" (%s), %s after %.1f s\n", id, e.title.c_str(), path.c_str(),
                    settled ? "settled" : "not settled", since());
        if (image.isNull() || !image.save(QString::fromLocal8Bit(path.c_str()), "PNG")) {
            std::fprintf(stderr, "cannot grab or save the window \"%s\"\n", e.title.c_str());
            ok = false;
            continue;
        }
        if (!HasDrawnContent(image, true) || !settled) {
            std::fprintf(stderr, "the picture of \"%s\" shows no drawn window that stays\n", e.title.c_str());
            ok = false;
        }
        std::printf("  text \"%s\": agreement %.3f\n", e.text.toUtf8().constData(), match);
        if (match < kTextMatch) {
            std::fprintf(stderr, "the window \"%s\" does not show \"%s\"\n", e.title.c_str(),
                         e.text.toUtf8().constData());
            ok = false;
        }
    }
    // Any other window shown by now (an alert of the run, a second document)
    // fails the start, and so does a title shown twice.
    shown = ShownWindows(connection, root);
    for (const ShownWindow& w : shown) {
        const bool wanted = std::any_of(expected.begin(), expected.end(),
                                        [&](const ExpectedWindow& e) { return e.title == w.title; });
        const auto same =
            std::count_if(shown.begin(), shown.end(), [&](const ShownWindow& o) { return o.title == w.title; });
        if (!wanted || same != 1 || !w.namesAgree) {
            std::fprintf(stderr, "window 0x%x \"%s\" is not one of the windows expected, once each (shown: %s)\n",
                         w.id, w.title.c_str(), Listed(shown).c_str());
            ok = false;
        }
    }
    xcb_disconnect(connection);
    return ok ? 0 : 1;
}
