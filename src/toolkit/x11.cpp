/*
 * Asks the X server, over the connection Qt already holds, for window and monitor rectangles in
 * device pixels, and moves windows in the same pixels. The queries wait for the server's reply; a
 * failed one gives nothing or falls back to a larger area. For the pointer, a filter that
 * followPointer() installs records presses and moves as they arrive, and pointerOf() later matches
 * a Qt mouse event to its record by timestamp. Until that filter is in place, pointerOf() finds
 * nothing.
 */
#include "toolkit/x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace tk::x11 {

namespace {

// Null before the application exists and on other platforms, which turns the functions below into
// no-ops there. Qt owns the connection, so it is not closed here.
xcb_connection_t* connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves them to the caller to free; a null reply is simply
// not freed.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

struct Placed {
    QRect geometry;
    xcb_window_t root;
};

// The geometry reply gives a position relative to the parent, which may be a window manager's
// frame, so only size and root come from it. Translating the window's own 0,0 to the root gives
// the place.
std::optional<Placed> placed(xcb_connection_t* c, xcb_window_t window) {
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return std::nullopt;
    const auto onRoot = owned(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    if (!onRoot)
        return std::nullopt;
    return Placed{QRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height),
                  geometry->root};
}

// FP16.16 to the device pixel it lies in.
int pixelOf(xcb_input_fp1616_t value) {
    // The shift rounds down on both sides of zero: 10.75 (0x000AC000) gives 10, and -0.5 gives -1,
    // where a division would give 0.
    return value >> 16;
}

// The last presses and moves X11 sent, found again by their time when Qt delivers them.
class PointerLog : public QAbstractNativeEventFilter {
public:
    struct Seen {
        xcb_timestamp_t time = 0;
        bool press = false;
        Pointer pointer;
    };

    explicit PointerLog(xcb_connection_t* c) {
        // The server assigns the opcode at run time. The reply belongs to xcb's cache and must not
        // be freed.
        if (const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
            xi && xi->present)
            xinput_ = xi->major_opcode;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events that another client sent, so it is masked off before
        // comparing.
        switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_MOTION_NOTIFY: {
            // The two events have the same layout.
            const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
            keep({e->time,
                  (event->response_type & 0x7f) == XCB_BUTTON_PRESS,
                  {{e->root_x, e->root_y}, {e->event_x, e->event_y}, e->event}});
            break;
        }
        case XCB_GE_GENERIC: {
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // Extensions share this one response type and number their events separately, so the
            // opcode has to match before the event type means anything.
            if (xinput_ < 0 || ge->extension != xinput_ ||
                (ge->event_type != XCB_INPUT_BUTTON_PRESS && ge->event_type != XCB_INPUT_MOTION))
                break;
            const auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
            keep({e->time,
                  ge->event_type == XCB_INPUT_BUTTON_PRESS,
                  {{pixelOf(e->root_x), pixelOf(e->root_y)},
                   {pixelOf(e->event_x), pixelOf(e->event_y)},
                   e->event}});
            break;
        }
        default:
            break;
        }
        // False even for recorded events, so that Qt still handles them.
        return false;
    }

    std::optional<Pointer> find(xcb_timestamp_t time, bool press) const {
        // The newest of those with that time: X11's times are milliseconds, which a quick drag
        // shares between moves, and a window placed by an older one would stop short.
        const auto look = [time](const auto& ring) -> std::optional<Pointer> {
            const std::size_t n = ring.seen.size();
            for (std::size_t back = 1; back <= n; ++back) {
                // With n = 8 and next = 3, back = 1 reads slot 2, the last written, and back = 8
                // reads slot 3, the oldest. Adding n keeps the unsigned sum from wrapping when
                // next is 0.
                const Seen& seen = ring.seen[(ring.next + n - back) % n];
                if (seen.time == time)
                    return seen.pointer;
            }
            return std::nullopt;
        };
        return press ? look(presses_) : look(moves_);
    }

private:
    template <std::size_t N> struct Ring {
        std::array<Seen, N> seen{};
        // The slot written next, which holds the oldest entry once the ring is full.
        std::size_t next = 0;
    };

    void keep(const Seen& seen) {
        auto put = [&](auto& ring) {
            ring.seen[ring.next] = seen;
            ring.next = (ring.next + 1) % ring.seen.size();
        };
        if (seen.press)
            put(presses_);
        else
            put(moves_);
    }

    int xinput_ = -1;
    // Qt delivers an event after it has read those queued behind it, on a busy machine a whole
    // drag's: moves do not push the press out.
    Ring<8> presses_;
    Ring<64> moves_;
};

PointerLog* pointerLog = nullptr;

} // namespace

bool active() {
    return connection() != nullptr;
}

std::optional<QRect> windowGeometry(const QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.effectiveWinId())
        return std::nullopt;
    const auto p = placed(c, static_cast<xcb_window_t>(window.effectiveWinId()));
    return p ? std::optional(p->geometry) : std::nullopt;
}

std::optional<QRect> screenArea(const QWidget& window, const QScreen& screen, bool wholeDesktop) {
    xcb_connection_t* c = connection();
    if (!c || !window.effectiveWinId())
        return std::nullopt;
    const auto p = placed(c, static_cast<xcb_window_t>(window.effectiveWinId()));
    if (!p)
        return std::nullopt;
    const auto root = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, p->root), nullptr));
    if (!root)
        return std::nullopt;
    const QRect desktop(0, 0, root->width, root->height);
    // Qt's screens are the X server's monitors, each at its own top-left in device pixels.
    const auto monitors =
        owned(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, p->root, 1), nullptr));
    if (!monitors)
        return desktop;
    QRect all;
    std::optional<QRect> own;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const QRect area(it.data->x, it.data->y, it.data->width, it.data->height);
        all |= area;
        // Only corners are compared, since Qt's sizes are logical: at scale 2 a monitor 3840 wide
        // is 1920 wide to Qt.
        if (area.topLeft() == screen.geometry().topLeft())
            own = area;
    }
    if (wholeDesktop)
        return all.isEmpty() ? desktop : all;
    return own ? *own : desktop;
}

void moveWindow(const QWidget& window, QPoint topLeft) {
    xcb_connection_t* c = connection();
    if (!c || !window.effectiveWinId())
        return;
    // The values must follow the order of the mask bits, x before y. Negative coordinates pass
    // through the cast as two's complement.
    const uint32_t values[] = {static_cast<uint32_t>(topLeft.x()),
                               static_cast<uint32_t>(topLeft.y())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window.effectiveWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // The request sits in xcb's buffer until flushed; no reply is awaited.
    xcb_flush(c);
}

void followPointer() {
    if (pointerLog)
        return;
    if (xcb_connection_t* c = connection()) {
        // Lives as long as the program: the application keeps no list of filters to end it.
        pointerLog = new PointerLog(c);
        qGuiApp->installNativeEventFilter(pointerLog);
    }
}

std::optional<Pointer> pointerOf(const QMouseEvent& event) {
    if (!pointerLog)
        return std::nullopt;
    const QEvent::Type type = event.type();
    // X11 has no double-click event: the second press arrives as an ordinary one and is recorded
    // so.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseMove)
        return std::nullopt;
    return pointerLog->find(static_cast<xcb_timestamp_t>(event.timestamp()), press);
}

} // namespace tk::x11
