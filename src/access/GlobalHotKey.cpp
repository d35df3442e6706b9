#include "access/GlobalHotKey.h"

#include "access/HotKeyListener.h"
#include "platform/DesktopServices.h"
#include "platform/HotKey.h"

GlobalHotKey::GlobalHotKey() : m_key(platform::Services::newHotKey()) {
    connect(m_key.get(), &platform::HotKey::released, this, [this](int id) {
        emit HotKeyReleased(id);
        emit HotKeyReleases::instance().HotKeyReleased(m_signature, id);
    });
}

GlobalHotKey::~GlobalHotKey() {
    m_key->removeKey();
}

void GlobalHotKey::AddKey(int keyCode, int modifiers, quint32 signature, int id) {
    m_signature = signature;
    Lasterror = m_key->addKey(keyCode, modifiers, signature, id);
    m_registered = Lasterror == 0;
}

void GlobalHotKey::RemoveKey() {
    m_key->removeKey();
    m_registered = false;
}

quint32 GlobalHotKey::OSTypeFromString(const char* text) {
    quint32 code = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        code = (code << 8) | quint8(text[i]);
    }
    return code;
}
