#include "core/HotKeyShortcut.h"

#include <QtGlobal>

namespace GlobalMethodes {

void setKeyShortCut(bool on) {
    // The hot key is registered by the access gate, which does not exist yet; until then the settings
    // loader's call changes nothing.
    Q_UNUSED(on);
}

} // namespace GlobalMethodes
