#include "core/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <optional>

namespace {

std::optional<QString> findIn(const QString& language, const QString& fullKey) {
    QFile file(QStringLiteral(":/strings/%1.json").arg(language));
    if (language.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue value = table.value(fullKey);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

namespace StringTable {

QString lookup(const QString& fullKey, const QString& englishDefault, const QString& language) {
    const QString requested = language.isEmpty() ? QLocale().name() : language;
    if (auto text = findIn(requested, fullKey)) {
        return *text;
    }
    const qsizetype cut = requested.indexOf(u'_');
    if (cut > 0) {
        if (auto text = findIn(requested.left(cut), fullKey)) {
            return *text;
        }
    }
    return englishDefault;
}

QStringList languages() {
    QStringList found;
    for (const QString& name : QDir(QStringLiteral(":/strings")).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        found.append(QFileInfo(name).completeBaseName());
    }
    return found;
}

} // namespace StringTable
