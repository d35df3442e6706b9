#include "mainwindow/SettingsStore.h"

#include "core/GlobalProperties.h"
#include "core/SettingsFile.h"
#include "core/StoreFile.h"
#include "core/Translations.h"
#include "mainwindow/HotKeyShortcut.h"
#include "mainwindow/StoreMessage.h"
#include "mainwindow/Window1.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>

namespace {

// The five option check boxes, in file order after the protection switch.
std::array<QCheckBox*, 5> optionBoxes(Window1& window) {
    return {window.PrefStatusMenu(), window.PrefQuitBlockedafterSleep(), window.PrefCloseWindow(),
            window.PrefTakePhoto(), window.PrefUseTouchID()};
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

// Sets the protection switch, its caption and the five check boxes, behind the loading guard.
void applyOptions(Window1& window, const SettingsFile::Options& options) {
    LoadingGuard guard(window);
    GlobalProperties::QuenorEnabled = options[0];
    window.EnableButton()->setText(GlobalProperties::QuenorEnabled ? Translations::t_disablequenor()
                                                                   : Translations::t_enablequenor());
    const auto boxes = optionBoxes(window);
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setChecked(options[i + 1]);
    }
}

} // namespace

namespace GlobalMethodes {

bool Save_Prefs() {
    Window1& window = *Window1::instance();
    SettingsFile::Options options{GlobalProperties::QuenorEnabled};
    const auto boxes = optionBoxes(window);
    for (size_t i = 0; i < boxes.size(); ++i) {
        options[i + 1] = boxes[i]->isChecked();
    }
    return StoreFile::writeAtomically(SettingsFile::path(), SettingsFile::format(options));
}

bool savePrefsOrRevert() {
    if (Save_Prefs()) {
        return true;
    }
    Window1& window = *Window1::instance();
    // What the next start would read: the file's options, or all off when there is no file it can use.
    QByteArray bytes;
    const bool read =
        StoreFile::read(SettingsFile::path(), StoreFile::kSmallStoreCap, bytes) == StoreFile::ReadResult::Read;
    const bool wasEnabled = GlobalProperties::QuenorEnabled;
    applyOptions(window, read ? SettingsFile::parse(bytes) : SettingsFile::Options{});
    if (GlobalProperties::QuenorEnabled != wasEnabled) {
        window.initialiseLaunchOnBoot();
    }
    StoreMessage::saveFailed(QStringLiteral("The settings could not be saved, so they were set back to what was "
                                            "saved before."),
                             SettingsFile::path());
    return false;
}

bool Load_Prefs() {
    Window1& window = *Window1::instance();
    QByteArray bytes;
    const QString path = SettingsFile::path();
    const StoreFile::ReadResult result = StoreFile::read(path, StoreFile::kSmallStoreCap, bytes);
    if (result == StoreFile::ReadResult::Damaged) {
        StoreMessage::keepDamagedAside(
            path, QStringLiteral("The settings could not be read, so Sentrel starts with its default settings."));
    } else if (result == StoreFile::ReadResult::Read) {
        applyOptions(window, SettingsFile::parse(bytes));
    }
    setKeyShortCut(window.PrefStatusMenu()->isChecked());
    return true;
}

} // namespace GlobalMethodes
