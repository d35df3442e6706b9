#include "core/SettingsStore.h"

#include "core/GlobalProperties.h"
#include "core/HotKeyShortcut.h"
#include "core/StoreFile.h"
#include "core/Translations.h"
#include "mainwindow/StoreMessage.h"
#include "mainwindow/Window1.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

QString settingsFilePath() {
    return platform::Paths::appDataFolder() + QStringLiteral("/com.varnok.Sentrel.plist");
}

// The five option check boxes with their keys, in file order.
std::array<std::pair<const char*, QCheckBox*>, 5> optionBoxes(Window1& window) {
    return {{
        {"PrefStatusMenu", window.PrefStatusMenu()},
        {"PrefQuitBlockedafterSleep", window.PrefQuitBlockedafterSleep()},
        {"PrefCloseWindow", window.PrefCloseWindow()},
        {"PrefTakePhoto", window.PrefTakePhoto()},
        {"PrefUseTouchID", window.PrefUseTouchID()},
    }};
}

// A key line that carries its value, and the empty line that follows it; carriage returns only.
QByteArray optionLines(const char* key, bool on) {
    return QByteArray("<key>") + key + (on ? " 1" : " 0") + "</key>\r <false/>\r";
}

// Sets the loading guard for the time the loader changes the check boxes, so that their handlers can tell
// a loaded value from a click.
class LoadingGuard {
public:
    explicit LoadingGuard(Window1& window) : m_window(window) { m_window.isLoadingPreferences = true; }
    ~LoadingGuard() { m_window.isLoadingPreferences = false; }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    Window1& m_window;
};

} // namespace

namespace GlobalMethodes {

bool Save_Prefs() {
    Window1& window = *Window1::instance();
    QByteArray text = QByteArray(StoreFile::kPlistHeader) + '\r';
    text += optionLines("PrefStealthMode", GlobalProperties::QuenorEnabled);
    for (const auto& [key, box] : optionBoxes(window)) {
        text += optionLines(key, box->isChecked());
    }
    text += "</dict>\r</plist>\r";
    return StoreFile::writeAtomically(settingsFilePath(), text);
}

bool Load_Prefs() {
    Window1& window = *Window1::instance();
    QByteArray bytes;
    const QString path = settingsFilePath();
    const StoreFile::ReadResult result = StoreFile::read(path, StoreFile::kSmallStoreCap, bytes);
    if (result == StoreFile::ReadResult::Damaged) {
        StoreMessage::showDamaged(
            QStringLiteral("The settings could not be read, so Sentrel starts with its default settings."), path,
            StoreFile::keepAside(path));
    } else if (result == StoreFile::ReadResult::Read) {
        const QString text = QString::fromUtf8(bytes);
        LoadingGuard guard(window);
        // Plain substring tests over the whole text: a missing key, a "0" line or anything else means off.
        GlobalProperties::QuenorEnabled = text.contains(QStringLiteral("PrefStealthMode 1"));
        window.EnableButton()->setText(GlobalProperties::QuenorEnabled ? Translations::t_disablequenor()
                                                                       : Translations::t_enablequenor());
        for (const auto& [key, box] : optionBoxes(window)) {
            box->setChecked(text.contains(QLatin1String(key) + QStringLiteral(" 1")));
        }
    }
    setKeyShortCut(window.PrefStatusMenu()->isChecked());
    return true;
}

} // namespace GlobalMethodes
