#include "platform/linux/X11HotKey.h"

#include <QGuiApplication>
#include <QMap>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr uint32_t kAltL = 0xffe9;
constexpr uint32_t kAltR = 0xffea;
constexpr uint32_t kMetaL = 0xffe7;
constexpr uint32_t kMetaR = 0xffe8;
constexpr uint32_t kSuperL = 0xffeb;
constexpr uint32_t kSuperR = 0xffec;
constexpr uint32_t kNumLock = 0xff7f;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The keysyms of every key code, read once per registration: keyboards can change while we run.
class KeyboardMap {
public:
    explicit KeyboardMap(xcb_connection_t* c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        m_min = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        m_reply.reset(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, m_min, count), nullptr));
    }

    QList<uint32_t> symsOf(uint8_t keycode) const {
        QList<uint32_t> syms;
        if (!m_reply || keycode < m_min) {
            return syms;
        }
        const int per = m_reply->keysyms_per_keycode;
        const int length = xcb_get_keyboard_mapping_keysyms_length(m_reply.get());
        const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(m_reply.get());
        const int first = (keycode - m_min) * per;
        for (int i = first; i < first + per && i < length; ++i) {
            syms << all[i];
        }
        return syms;
    }

    uint8_t keycodeOf(uint32_t keysym) const {
        for (int code = m_min; code <= 255; ++code) {
            const QList<uint32_t> syms = symsOf(uint8_t(code));
            if (syms.isEmpty()) {
                break;
            }
            // Only the first two columns (unshifted and shifted) say which key carries the symbol.
            if (syms.mid(0, 2).contains(keysym)) {
                return uint8_t(code);
            }
        }
        return 0;
    }

private:
    Reply<xcb_get_keyboard_mapping_reply_t> m_reply;
    uint8_t m_min = 8;
};

// Which of the eight modifier bits the server gives Alt, Super and NumLock; Control, Shift and Lock are
// fixed by the protocol.
struct ModifierBits {
    uint16_t alt = 0;
    uint16_t super = 0;
    uint16_t numLock = 0;
};

ModifierBits readModifierBits(xcb_connection_t* c, const KeyboardMap& keyboard) {
    ModifierBits bits;
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!reply) {
        return bits;
    }
    const int per = reply->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    for (int modifier = 3; modifier < 8; ++modifier) {
        const uint16_t mask = uint16_t(1u << modifier);
        for (int i = 0; i < per; ++i) {
            const xcb_keycode_t code = codes[modifier * per + i];
            if (code == 0) {
                continue;
            }
            for (uint32_t sym : keyboard.symsOf(code)) {
                if ((sym == kAltL || sym == kAltR || sym == kMetaL || sym == kMetaR) && bits.alt == 0) {
                    bits.alt = mask;
                } else if ((sym == kSuperL || sym == kSuperR) && bits.super == 0) {
                    bits.super = mask;
                } else if (sym == kNumLock && bits.numLock == 0) {
                    bits.numLock = mask;
                }
            }
        }
    }
    return bits;
}

} // namespace

X11HotKey::X11HotKey() = default;

X11HotKey::~X11HotKey() {
    removeKey();
}

uint32_t X11HotKey::keysymOf(int keyCode) {
    // Key positions of a US keyboard as the stored key codes number them; letters give lower-case keysyms.
    static const QMap<int, char> keys = {
        {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},  {7, 'x'},  {8, 'c'},
        {9, 'v'},  {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'}, {18, '1'},
        {19, '2'}, {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {25, '9'}, {26, '7'}, {28, '8'}, {29, '0'},
        {31, 'o'}, {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'}, {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'},
    };
    return uint32_t(uchar(keys.value(keyCode, '\0')));
}

int X11HotKey::addKey(int keyCode, int modifiers, quint32 signature, int id) {
    Q_UNUSED(signature);
    removeKey();
    xcb_connection_t* c = connection();
    if (c == nullptr) {
        // A session without X11 (Wayland alone) offers no global key grab.
        return kNoX11;
    }
    const KeyboardMap keyboard(c);
    const uint32_t keysym = keysymOf(keyCode);
    const uint8_t keycode = keysym != 0 ? keyboard.keycodeOf(keysym) : 0;
    const ModifierBits bits = readModifierBits(c, keyboard);
    if (keycode == 0 || ((modifiers & kOption) && bits.alt == 0) || ((modifiers & kCommand) && bits.super == 0)) {
        return kUnknownKey;
    }
    uint16_t mask = 0;
    mask |= (modifiers & kControl) ? XCB_MOD_MASK_CONTROL : 0;
    mask |= (modifiers & kShift) ? XCB_MOD_MASK_SHIFT : 0;
    mask |= (modifiers & kOption) ? bits.alt : 0;
    mask |= (modifiers & kCommand) ? bits.super : 0;
    m_keycode = keycode;
    m_modifiers = mask;
    m_ignored = uint16_t(XCB_MOD_MASK_LOCK | bits.numLock);
    m_id = id;

    const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, bits.numLock, uint16_t(XCB_MOD_MASK_LOCK | bits.numLock)};
    int error = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem > 0; xcb_screen_next(&roots)) {
        const xcb_window_t root = roots.data->root;
        for (int v = 0; v < 4; ++v) {
            if (v > 0 && variants[v] == 0) {
                continue; // no NumLock on this keyboard
            }
            const uint16_t grabMask = uint16_t(mask | variants[v]);
            if (std::any_of(m_grabs.cbegin(), m_grabs.cend(),
                            [&](const Grab& g) { return g.root == root && g.modifiers == grabMask; })) {
                continue;
            }
            Reply<xcb_generic_error_t> failure(xcb_request_check(
                c, xcb_grab_key_checked(c, 1, root, grabMask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
            if (failure) {
                error = failure->error_code;
                break;
            }
            m_grabs.append({root, grabMask});
        }
        if (error != 0) {
            break;
        }
    }
    if (error != 0) {
        // Half a registration would fire only with some lock keys on: take none.
        removeKey();
        return error;
    }
    qGuiApp->installNativeEventFilter(this);
    return 0;
}

void X11HotKey::removeKey() {
    if (qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
    xcb_connection_t* c = m_grabs.isEmpty() ? nullptr : connection();
    if (c != nullptr) {
        for (const Grab& grab : std::as_const(m_grabs)) {
            xcb_ungrab_key(c, m_keycode, grab.root, grab.modifiers);
        }
        xcb_flush(c);
    }
    m_grabs.clear();
    m_down = false;
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_grabs.isEmpty() || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->detail != m_keycode) {
        return false;
    }
    if (type == XCB_KEY_PRESS) {
        if ((key->state & ~m_ignored & 0xff) != m_modifiers) {
            return false;
        }
        m_down = true;
        return true;
    }
    // The release may come after some modifiers were let go; it counts once per grabbed press.
    if (!m_down) {
        return false;
    }
    m_down = false;
    emit released(m_id);
    return true;
}
