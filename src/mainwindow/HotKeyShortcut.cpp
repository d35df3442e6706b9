#include "mainwindow/HotKeyShortcut.h"

#include "access/GlobalHotKey.h"
#include "access/TrayItem.h"
#include "core/Pictures.h"
#include "core/GlobalProperties.h"
#include "mainwindow/MainWindow.h"
#include "platform/HotKey.h"
#include "access/AccessProperties.h"

namespace {

constexpr qint64 kShiftFlag = 1 << 17;
constexpr qint64 kControlFlag = 1 << 18;
constexpr qint64 kOptionFlag = 1 << 19;
constexpr qint64 kCommandFlag = 1 << 20;

} // namespace

namespace mainwindow {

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
    MainWindow* window = MainWindow::existingInstance();
    if (window == nullptr || !window->p) {
        return;
    }
    window->p->RemoveKey();
    if (on) {
        window->p->AddKey(int(GlobalProperties::keyCache), hotKeyModifiers(GlobalProperties::flagsCache),
                          GlobalHotKey::OSTypeFromString(kHotKeySignature), kHotKeyId);
    }
}

bool hotKeyRegistered() {
    const MainWindow* window = MainWindow::existingInstance();
    return window != nullptr && window->p && window->p->isRegistered();
}

void showStatusItem() {
    AccessProperties::eStatusItem = std::make_shared<TrayItem>();
    QObject::connect(AccessProperties::eStatusItem.get(), &TrayItem::availabilityChanged,
                     [](bool inTray) { setKeyShortCut(!inTray); });
    const bool inTray = AccessProperties::eStatusItem->CreateMenu(lockStatus());
    setKeyShortCut(!inTray);
}

} // namespace mainwindow
