#pragma once

#include <QLocale>

class QTranslator;

// Qt's own texts (the buttons of messages, the file dialog) in the user's language, from the translations Qt
// installs with it (Debian: qt6-translations-l10n). The program's texts come from its string table and
// are not touched.
namespace QtTranslations {

// Installs Qt's translation for `locale` in the application; the translator, owned by the application,
// or nullptr when Qt has none for that language (English needs none).
QTranslator* install(const QLocale& locale = QLocale());

} // namespace QtTranslations
