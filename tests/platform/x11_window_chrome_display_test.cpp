#include "platform/linux/X11WindowChrome.h"
#include "support/X11Session.h"

#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

using platform::X11WindowChrome;

namespace {

// On the test program's X display, with one client acting as the window manager (it receives the requests
// sent to the root window) and one as the program.
class X11WindowChromeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray display = X11Session::display();
        if (display.isEmpty()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        app = xcb_connect(display.constData(), nullptr);
        wm = xcb_connect(display.constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(app), 0);
        ASSERT_EQ(xcb_connection_has_error(wm), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(app)).data->root;

        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        ASSERT_EQ(xcb_request_check(wm, xcb_change_window_attributes_checked(wm, root, XCB_CW_EVENT_MASK, &mask)),
                  nullptr);
    }

    // The display outlives the test: what it set on the root window goes with it, its windows and the
    // window manager's selection go with its connections.
    void TearDown() override {
        if (wm != nullptr && xcb_connection_has_error(wm) == 0) {
            xcb_delete_property(wm, root, atom("_NET_CLIENT_LIST"));
            sync(wm);
        }
        if (app != nullptr) {
            xcb_disconnect(app);
        }
        if (wm != nullptr) {
            xcb_disconnect(wm);
        }
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(wm, xcb_intern_atom(wm, 0, strlen(name), name), nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    xcb_window_t newWindow(std::optional<uint32_t> pid) {
        const xcb_window_t window = xcb_generate_id(app);
        xcb_create_window(app, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid) {
            xcb_change_property(app, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &*pid);
        }
        xcb_flush(app);
        return window;
    }

    // Waits until the server has handled everything `connection` sent so far.
    static void sync(xcb_connection_t* connection) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    QList<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(wm, xcb_get_property(wm, 0, window, name, type, 0, 64), nullptr);
        QList<uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // The client messages the window manager receives, waited for up to a few seconds.
    QList<xcb_client_message_event_t> requests(int count) {
        QList<xcb_client_message_event_t> received;
        QElapsedTimer clock;
        clock.start();
        while (received.size() < count && clock.elapsed() < 5000) {
            xcb_generic_event_t* event = xcb_poll_for_event(wm);
            if (event == nullptr) {
                QThread::msleep(5);
                continue;
            }
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                received.append(*reinterpret_cast<xcb_client_message_event_t*>(event));
            }
            std::free(event);
        }
        return received;
    }

    xcb_connection_t* app = nullptr;
    xcb_connection_t* wm = nullptr;
    xcb_window_t root = 0;
};

} // namespace

TEST_F(X11WindowChromeTest, KeepsAWindowAboveOnAllDesktopsBeforeAndAfterItIsMapped) {
    const xcb_window_t window = newWindow(std::nullopt);
    const xcb_atom_t skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(app, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(app);

    X11WindowChrome(app).keepAboveOnAllDesktops(window);
    sync(app);

    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    const xcb_atom_t sticky = atom("_NET_WM_STATE_STICKY");
    EXPECT_EQ(property(window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL), QList<uint32_t>{0xFFFFFFFF});
    EXPECT_EQ(property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM), (QList<uint32_t>{skipTaskbar, above, sticky}));

    const QList<xcb_client_message_event_t> received = requests(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].type, atom("_NET_WM_DESKTOP"));
    EXPECT_EQ(received[0].window, window);
    EXPECT_EQ(received[0].data.data32[0], 0xFFFFFFFF);
    EXPECT_EQ(received[1].type, atom("_NET_WM_STATE"));
    EXPECT_EQ(received[1].data.data32[0], 1u); // add
    EXPECT_EQ(received[1].data.data32[1], above);
    EXPECT_EQ(received[1].data.data32[2], sticky);
}

TEST_F(X11WindowChromeTest, ActivatesTheWindowOfTheProcessWithOrWithoutAClientList) {
    newWindow(4000);
    const xcb_window_t target = newWindow(4242);
    X11WindowChrome chrome(app);

    EXPECT_TRUE(chrome.bringToFront(4242));
    EXPECT_FALSE(chrome.bringToFront(999999));
    QList<xcb_client_message_event_t> received = requests(1);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].type, atom("_NET_ACTIVE_WINDOW"));
    EXPECT_EQ(received[0].window, target);
    EXPECT_EQ(received[0].data.data32[0], 2u); // on the user's behalf

    // A window manager lists the windows it manages; only those are candidates then.
    const xcb_window_t managed = newWindow(4242);
    // Checked, so the server has applied it before the program's connection looks.
    ASSERT_EQ(
        xcb_request_check(wm, xcb_change_property_checked(wm, XCB_PROP_MODE_REPLACE, root, atom("_NET_CLIENT_LIST"),
                                                          XCB_ATOM_WINDOW, 32, 1, &managed)),
        nullptr);
    EXPECT_TRUE(chrome.bringToFront(4242));
    received = requests(1);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].window, managed);
}

TEST_F(X11WindowChromeTest, SeesACompositingManagerOnlyWhileOneOwnsTheScreensSelection) {
    X11WindowChrome chrome(app);
    const xcb_window_t window = newWindow(std::nullopt);
    EXPECT_FALSE(chrome.compositing(0));
    EXPECT_FALSE(chrome.compositing(window));

    // What a compositing manager does when it starts on screen 0.
    const xcb_window_t manager = xcb_generate_id(wm);
    xcb_create_window(wm, XCB_COPY_FROM_PARENT, manager, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    ASSERT_EQ(
        xcb_request_check(wm, xcb_set_selection_owner_checked(wm, manager, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME)),
        nullptr);
    EXPECT_TRUE(chrome.compositing(0));
    EXPECT_TRUE(chrome.compositing(window));

    // ...and the selection is free again once it has gone.
    xcb_destroy_window(wm, manager);
    sync(wm);
    EXPECT_FALSE(chrome.compositing(window));
}
