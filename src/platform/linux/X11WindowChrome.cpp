#include "X11WindowChrome.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// EWMH "source indication": 1 for a normal application, 2 for a pager or taskbar acting for the user.
constexpr std::uint32_t kSourceApplication = 1;
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

} // namespace

X11WindowChrome::X11WindowChrome() : m_fromQt(true) {}

X11WindowChrome::X11WindowChrome(xcb_connection_t* connection) : m_connection(connection) {}

xcb_connection_t* X11WindowChrome::connection() {
    if (m_fromQt && m_connection == nullptr && qGuiApp != nullptr) {
        // Only the xcb platform plugin answers this; offscreen and Wayland give null.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            m_connection = x11->connection();
        }
    }
    return m_connection;
}

std::uint32_t X11WindowChrome::atom(const char* name) {
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd()) {
        return found.value();
    }
    xcb_connection_t* c = connection();
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(key.size()), key.constData()), nullptr));
    const std::uint32_t value = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE) {
        m_atoms.insert(key, value);
    }
    return value;
}

std::uint32_t X11WindowChrome::rootOf(std::uint32_t window) {
    xcb_connection_t* c = connection();
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : std::uint32_t(XCB_WINDOW_NONE);
}

QList<std::uint32_t> X11WindowChrome::roots() {
    QList<std::uint32_t> result;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection())); it.rem > 0; xcb_screen_next(&it)) {
        result.append(it.data->root);
    }
    return result;
}

QList<std::uint32_t> X11WindowChrome::atomProperty(std::uint32_t window, std::uint32_t property, std::uint32_t type) {
    xcb_connection_t* c = connection();
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    QList<std::uint32_t> values;
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        values.reserve(count);
        for (int i = 0; i < count; ++i) {
            values.append(data[i]);
        }
    }
    return values;
}

// The window manager's list of managed windows; without a window manager, the root's children.
QList<std::uint32_t> X11WindowChrome::clientWindows(std::uint32_t root) {
    QList<std::uint32_t> windows = atomProperty(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!windows.isEmpty()) {
        return windows;
    }
    xcb_connection_t* c = connection();
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        windows = QList<std::uint32_t>(children, children + count);
    }
    return windows;
}

void X11WindowChrome::sendToRoot(std::uint32_t root, std::uint32_t window, std::uint32_t messageType,
                                 const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = messageType;
    for (int i = 0; i < 5; ++i) {
        event.data.data32[i] = data[i];
    }
    xcb_send_event(connection(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void X11WindowChrome::keepAboveOnAllDesktops(quintptr windowId) {
    xcb_connection_t* c = connection();
    if (c == nullptr || windowId == 0) {
        return;
    }
    const auto window = std::uint32_t(windowId);
    const std::uint32_t root = rootOf(window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    const std::uint32_t wmState = atom("_NET_WM_STATE");
    const std::uint32_t above = atom("_NET_WM_STATE_ABOVE");
    const std::uint32_t sticky = atom("_NET_WM_STATE_STICKY");
    const std::uint32_t wmDesktop = atom("_NET_WM_DESKTOP");

    // A window manager reads these properties when it maps the window...
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmDesktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    QList<std::uint32_t> states = atomProperty(window, wmState, XCB_ATOM_ATOM);
    for (const std::uint32_t wanted : {above, sticky}) {
        if (!states.contains(wanted)) {
            states.append(wanted);
        }
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                        states.constData());

    // ...and once the window is mapped it only listens to requests sent to the root window.
    sendToRoot(root, window, wmDesktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
    sendToRoot(root, window, wmState, {kStateAdd, above, sticky, kSourceApplication, 0});
    xcb_flush(c);
}

bool X11WindowChrome::bringToFront(qint64 pid) {
    xcb_connection_t* c = connection();
    if (c == nullptr || pid <= 0) {
        return false;
    }
    const std::uint32_t wmPid = atom("_NET_WM_PID");
    for (const std::uint32_t root : roots()) {
        for (const std::uint32_t window : clientWindows(root)) {
            const QList<std::uint32_t> owner = atomProperty(window, wmPid, XCB_ATOM_CARDINAL);
            if (owner.isEmpty() || qint64(owner.first()) != pid) {
                continue;
            }
            // The user unlocked this program to use it, so we ask as a taskbar would; a normal
            // application's request is often refused by focus-stealing prevention.
            sendToRoot(root, window, atom("_NET_ACTIVE_WINDOW"), {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
            xcb_flush(c);
            return true;
        }
    }
    return false;
}

bool X11WindowChrome::windowExists(quintptr windowId) {
    xcb_connection_t* c = connection();
    if (c == nullptr || windowId == 0) {
        return true;
    }
    // The error is taken here, so it never reaches Qt's event queue as a stray BadWindow.
    xcb_generic_error_t* error = nullptr;
    const ReplyPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, std::uint32_t(windowId)), &error));
    const bool gone = error != nullptr && error->error_code == XCB_WINDOW;
    std::free(error);
    return reply != nullptr || !gone;
}

// A compositing manager owns the selection _NET_WM_CM_Sn of each screen n it manages.
bool X11WindowChrome::compositing(quintptr windowId) {
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        return true;
    }
    const qsizetype screen =
        windowId != 0 ? std::max<qsizetype>(0, roots().indexOf(rootOf(std::uint32_t(windowId)))) : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const std::uint32_t selection = atom(name.constData());
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace platform
