#pragma once

#include <QString>
#include <QStringList>

// The localisable texts of the program. Each function returns the text stored under
// "Translations.<key>" in the string table of the language (empty: the current language of the user
// interface), or the key's English default when that table has no such entry.
namespace Translations {

#define SENTREL_TEXT(key, english) QString key(const QString& language = QString());
#include "core/TranslationKeys.inc"
#undef SENTREL_TEXT

// Every key in table order, as full names ("Translations.t_enablequenor").
QStringList allKeys();

} // namespace Translations
