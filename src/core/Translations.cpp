#include "core/Translations.h"

#include "core/StringTable.h"

namespace Translations {

#define SENTREL_TEXT(key, english)                                                                                     \
    QString key(const QString& language) {                                                                             \
        return StringTable::lookup(QStringLiteral("Translations." #key), QStringLiteral(english), language);           \
    }
#include "core/TranslationKeys.inc"
#undef SENTREL_TEXT

QStringList allKeys() {
    return {
#define SENTREL_TEXT(key, english) QStringLiteral("Translations." #key),
#include "core/TranslationKeys.inc"
#undef SENTREL_TEXT
    };
}

} // namespace Translations
