// Finds a top-level window by its title on the X server of DISPLAY, waits until
// it is shown, saves a screenshot of it as PNG and checks that it holds a drawn
// window (a background and text), not pixel for pixel.
//   tarvex_window_probe TITLE OUTPUT.png [SECONDS]
// Exit status 0 when the window was found and its picture has content.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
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

// A shown top-level window whose title is `title`; 0 when none.
xcb_window_t FindShownWindow(xcb_connection_t* connection, xcb_window_t root, const std::string& title) {
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const xcb_window_t child = children[i];
        if (WindowTitle(connection, child, netName, utf8) != title &&
            WindowTitle(connection, child, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) != title)
            continue;
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, child), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found = child;
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE OUTPUT.png [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    QGuiApplication app(argc, argv);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!(window = FindShownWindow(connection, root, title)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!window) {
        std::fprintf(stderr, "no shown window titled \"%s\" within %d s\n", title.c_str(), seconds);
        return 1;
    }
    // Let the window finish its first paint.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    xcb_disconnect(connection);
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot grab or save the window\n");
        return 1;
    }

    // Content: one colour fills much of it (the background), and a small share
    // of the pixels is much darker or lighter than that (text, frames, traces).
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
    std::printf("window 0x%x, %dx%d: %zu colours, background #%06x on %.1f%%, dark %.2f%%\n", window, image.width(),
                image.height(), counts.size(), background & 0xFFFFFFu, 100.0 * backgroundCount / total,
                100.0 * dark / total);
    const bool content = image.width() >= 200 && image.height() >= 100 && counts.size() >= 8 &&
                         backgroundCount * 4 > total && dark * 1000 > total && dark * 2 < total;
    if (!content) std::fprintf(stderr, "the picture shows no drawn window\n");
    return content ? 0 : 1;
}
