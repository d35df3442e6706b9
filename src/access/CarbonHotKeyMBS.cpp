#include "access/CarbonHotKeyMBS.h"

#include "platform/DesktopServices.h"
#include "platform/HotKey.h"

CarbonHotKeyMBS::CarbonHotKeyMBS() : m_key(platform::Services::newHotKey()) {
    connect(m_key.get(), &platform::HotKey::released, this, &CarbonHotKeyMBS::HotKeyReleased);
}

CarbonHotKeyMBS::~CarbonHotKeyMBS() {
    m_key->removeKey();
}

void CarbonHotKeyMBS::AddKey(int keyCode, int modifiers, quint32 signature, int id) {
    Lasterror = m_key->addKey(keyCode, modifiers, signature, id);
}

void CarbonHotKeyMBS::RemoveKey() {
    m_key->removeKey();
}

quint32 CarbonHotKeyMBS::OSTypeFromString(const char* text) {
    quint32 code = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        code = (code << 8) | quint8(text[i]);
    }
    return code;
}
