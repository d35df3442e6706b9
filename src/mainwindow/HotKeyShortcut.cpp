#include "mainwindow/HotKeyShortcut.h"

#include "access/CarbonHotKeyMBS.h"
#include "access/MyCocoaStatusItemMBS.h"
#include "core/Pictures.h"
#include "core/GlobalProperties.h"
#include "mainwindow/Window1.h"
#include "platform/HotKey.h"
#include "access/AccessProperties.h"

namespace {

constexpr qint64 kShiftFlag = 1 << 17;
constexpr qint64 kControlFlag = 1 << 18;
constexpr qint64 kOptionFlag = 1 << 19;
constexpr qint64 kCommandFlag = 1 << 20;

} // namespace

namespace GlobalMethodes {

int hotKeyModifiers(qint64 flags) {
    int modifiers = 0;
    if (flags & kControlFlag) {
        modifiers |= platform::HotKey::kControl;
    }
    if (flags & kOptionFlag) {
        modifiers |= platform::HotKey::kOption;
    }
    if (flags & kCommandFlag) {
        modifiers |= platform::HotKey::kCommand;
    }
    if (flags & kShiftFlag) {
        modifiers |= platform::HotKey::kShift;
    }
    return modifiers;
}

void setKeyShortCut(bool on) {
    Window1* window = Window1::existingInstance();
    if (window == nullptr || !window->p) {
        return;
    }
    window->p->RemoveKey();
    if (on) {
        window->p->AddKey(int(GlobalProperties::keyCache), hotKeyModifiers(GlobalProperties::flagsCache),
                          CarbonHotKeyMBS::OSTypeFromString(kHotKeySignature), kHotKeyId);
    }
}

bool hotKeyRegistered() {
    const Window1* window = Window1::existingInstance();
    return window != nullptr && window->p && window->p->isRegistered();
}

void showStatusItem() {
    AccessProperties::eStatusItem = std::make_shared<MyCocoaStatusItemMBS>();
    QObject::connect(AccessProperties::eStatusItem.get(), &MyCocoaStatusItemMBS::availabilityChanged,
                     [](bool inTray) { setKeyShortCut(!inTray); });
    const bool inTray = AccessProperties::eStatusItem->CreateMenu(lockStatus());
    setKeyShortCut(!inTray);
}

} // namespace GlobalMethodes
