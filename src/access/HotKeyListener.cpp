#include "access/HotKeyListener.h"

#include "access/SettingsGate.h"

void HotKeyListener::Listen() {
    connect(&HotKeyReleases::instance(), &HotKeyReleases::HotKeyReleased, this, &HotKeyListener::Event_HotKeyReleased,
            Qt::UniqueConnection);
}

void HotKeyListener::Event_HotKeyReleased(quint32, int) {
    SettingsGate::enter(SettingsGate::Way::HotKey);
}

HotKeyReleases& HotKeyReleases::instance() {
    static HotKeyReleases events;
    return events;
}
