#include "core/SettingsStore.h"

#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"

namespace {

using Option = Settings::Option;

// The protection switch and the five options, in file order.
SettingsFile::Options currentOptions() {
    SettingsFile::Options options{GlobalProperties::protectionEnabled};
    for (int i = 0; i < Settings::kOptionCount; ++i) {
        options[size_t(i) + 1] = Settings::shared().option(Option(i));
    }
    return options;
}

void applyOptions(const SettingsFile::Options& options) {
    GlobalProperties::protectionEnabled = options[0];
    for (int i = 0; i < Settings::kOptionCount; ++i) {
        Settings::shared().setOption(Option(i), options[size_t(i) + 1]);
    }
    if (MainWindowServices* window = mainWindowServices()) {
        window->showSettings(options);
    }
}

bool g_leftUnread = false;

const char kDefaultsHold[] = "The settings could not be read, so Sentrel starts with its default settings.";

} // namespace

namespace core {

bool Save_Prefs() {
    if (!StoreFile::writeAtomically(SettingsFile::path(), SettingsFile::format(currentOptions()))) {
        return false;
    }
    g_leftUnread = false; // the file holds what the user set again
    return true;
}

bool savePrefsOrRevert() {
    if (Save_Prefs()) {
        return true;
    }
    StoreMessage::saveFailed(QStringLiteral("The settings could not be saved, so they were set back to what was "
                                            "saved before."),
                             SettingsFile::path());
    // What the next start would read: the file's options, or all off when there is no file it can use.
    QByteArray bytes;
    const bool read =
        StoreFile::read(SettingsFile::path(), StoreFile::kSmallStoreCap, bytes) == StoreFile::ReadResult::Read &&
        SettingsFile::isSettingsText(bytes);
    const bool wasEnabled = GlobalProperties::protectionEnabled;
    applyOptions(read ? SettingsFile::parse(bytes) : SettingsFile::Options{});
    MainWindowServices* window = mainWindowServices();
    if (window != nullptr && GlobalProperties::protectionEnabled != wasEnabled) {
        window->initialiseLaunchOnBoot();
    }
    return false;
}

bool Load_Prefs() {
    QByteArray bytes;
    QString why;
    const QString path = SettingsFile::path();
    g_leftUnread = true;
    switch (StoreFile::read(path, StoreFile::kSmallStoreCap, bytes, &why)) {
    case StoreFile::ReadResult::Missing:
        // The first run writes the settings before it sets the password: with a password and no settings the
        // file was lost (kept aside at an earlier start, say), and the defaults say nothing of protection.
        g_leftUnread = hasMasterPassword();
        break;
    case StoreFile::ReadResult::Unreadable:
        StoreMessage::leftUnread(path, QString::fromLatin1(kDefaultsHold), why);
        break;
    case StoreFile::ReadResult::Read:
        if (SettingsFile::isSettingsText(bytes)) {
            applyOptions(SettingsFile::parse(bytes));
            g_leftUnread = false;
            break;
        }
        [[fallthrough]];
    case StoreFile::ReadResult::Damaged:
        StoreMessage::keepDamagedAside(path, QString::fromLatin1(kDefaultsHold));
        break;
    }
    if (MainWindowServices* window = mainWindowServices()) {
        window->setKeyShortCut(Settings::shared().option(Option::StatusMenu));
    }
    return true;
}

bool settingsLeftUnread() {
    return g_leftUnread;
}

} // namespace core
