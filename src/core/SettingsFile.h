#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The settings file "com.varnok.Sentrel.plist": six options, each written as a key that carries its value.
namespace SettingsFile {

// The keys in file order: the protection switch, then the five option check boxes.
inline constexpr std::array<const char*, 6> kKeys = {
    "PrefStealthMode", "PrefStatusMenu", "PrefQuitBlockedafterSleep",
    "PrefCloseWindow", "PrefTakePhoto",  "PrefUseTouchID",
};

// One value per key of kKeys, in the same order.
using Options = std::array<bool, 6>;

// The file in the application-data folder.
QString path();

// The header line, a key line and an empty line per option, and the closing lines; carriage returns only.
QByteArray format(const Options& options);

// Plain substring tests over the whole text: an option is on exactly when "<key> 1" stands anywhere.
Options parse(const QByteArray& bytes);

// Whether `bytes` can be read as the settings at all: a text that names none of the keys (an empty file,
// random bytes) cannot, and reading it as all off would switch protection off unseen.
bool isSettingsText(const QByteArray& bytes);

} // namespace SettingsFile
