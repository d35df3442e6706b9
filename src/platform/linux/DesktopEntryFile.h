#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>

namespace platform {

// The unescaped value of `key` in the [Desktop Entry] group of a desktop entry file; empty when the file,
// the group or the key is missing. Other groups (actions) and localised keys (Icon[de]) do not count.
QString desktopEntryValue(const QString& desktopFile, const QString& key);

// Every key of the [Desktop Entry] group, localised ones under their full key ("Name[de]"), with their
// unescaped values; a key given twice keeps its first value. `wanted`, when given, picks the keys to read.
// Empty when the file cannot be read.
QHash<QString, QString> desktopEntryValues(const QString& desktopFile,
                                           const std::function<bool(QByteArrayView key)>& wanted = {});

// The value of a localised key among `values` (as desktopEntryValues gives them) in the current language:
// key[ll_CC], else key[ll], else the plain key; empty when none of them has a value.
QString localisedValue(const QHash<QString, QString>& values, const QString& key);

} // namespace platform
