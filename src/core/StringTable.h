#pragma once

#include <QString>
#include <QStringList>

// The per-language string tables shipped with the program (resources :/strings/<language>.json, one
// object of full key name to text). No caching: every lookup reads the table again, as callers rely
// on texts following the current language at once.
namespace StringTable {

// The text stored under fullKey for language, else englishDefault. An empty language means the
// current language of the user interface (the default locale); "de_DE" falls back to "de".
QString lookup(const QString& fullKey, const QString& englishDefault, const QString& language);

// The languages that have a table ("de"), English, the default, not among them.
QStringList languages();

} // namespace StringTable
