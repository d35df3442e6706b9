#include "IconThemes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>

#include <climits>
#include <cstdlib>

namespace platform::IconThemes {
namespace {

// One folder of a theme, as its index describes it.
struct Folder {
    QString path; // relative to the theme
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
    enum class Type { Fixed, Scalable, Threshold } type = Type::Threshold;

    bool operator==(const Folder& other) const { return path == other.path; }
};

// The icon folders, first found first.
QStringList iconBases(const char* folder) {
    QStringList bases;
    if (QLatin1String(folder) == QLatin1String("icons")) {
        bases.append(QDir::homePath() + QStringLiteral("/.icons"));
    }
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        bases.append(data + QLatin1Char('/') + QLatin1String(folder));
    }
    return bases;
}

int number(const QHash<QString, QString>& group, const char* key, int fallback) {
    bool ok = false;
    const int value = group.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
}

// The folders an index.theme lists, read once per file.
const QList<Folder>& foldersOf(const QString& index) {
    static QHash<QString, QList<Folder>> read;
    if (const auto known = read.constFind(index); known != read.constEnd()) {
        return *known;
    }
    QHash<QString, QHash<QString, QString>> groups;
    QFile file(index);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString group;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                group = line.mid(1, line.size() - 2);
            } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0 && !line.startsWith('#')) {
                groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
            }
        }
    }
    const QHash<QString, QString> theme = groups.value(QStringLiteral("Icon Theme"));
    QStringList listed = theme.value(QStringLiteral("Directories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    listed += theme.value(QStringLiteral("ScaledDirectories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<Folder> folders;
    for (const QString& name : listed) {
        const QString path = name.trimmed();
        const QHash<QString, QString> group = groups.value(path);
        Folder folder;
        folder.path = path;
        folder.size = number(group, "Size", 0);
        folder.minSize = number(group, "MinSize", folder.size);
        folder.maxSize = number(group, "MaxSize", folder.size);
        folder.threshold = number(group, "Threshold", 2);
        folder.scale = number(group, "Scale", 1);
        const QString type = group.value(QStringLiteral("Type"));
        folder.type = type == QLatin1String("Fixed")      ? Folder::Type::Fixed
                      : type == QLatin1String("Scalable") ? Folder::Type::Scalable
                                                          : Folder::Type::Threshold;
        if (folder.size > 0 && !folders.contains(folder)) {
            folders.append(folder);
        }
    }
    return *read.insert(index, folders);
}

// How far a folder's icons are from the size wanted; 0 when they fit it.
int distance(const Folder& folder, int size) {
    switch (folder.type) {
    case Folder::Type::Fixed:
        return std::abs(folder.size - size);
    case Folder::Type::Scalable:
        return size < folder.minSize ? folder.minSize - size : size > folder.maxSize ? size - folder.maxSize : 0;
    case Folder::Type::Threshold:
        return std::max(0, std::abs(folder.size - size) - folder.threshold);
    }
    return INT_MAX;
}

// The first picture `relative` names in one of `bases`, of a kind an icon may be.
QString firstPicture(const QStringList& bases, const QString& relative) {
    for (const QString& base : bases) {
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            const QString file = base + QLatin1Char('/') + relative + QLatin1String(extension);
            if (QFileInfo(file).isFile()) {
                return file;
            }
        }
    }
    return {};
}

} // namespace

QString themedFile(const QString& theme, const QString& name, int pixelSize) {
    if (theme.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return {};
    }
    const QStringList bases = iconBases("icons");
    QString index;
    for (const QString& base : bases) {
        if (QFileInfo(base + QLatin1Char('/') + theme + QStringLiteral("/index.theme")).isFile()) {
            index = base + QLatin1Char('/') + theme + QStringLiteral("/index.theme");
            break;
        }
    }
    if (index.isEmpty()) {
        return {};
    }
    QString best;
    int bestDistance = INT_MAX;
    int bestSize = 0;
    for (const Folder& folder : foldersOf(index)) {
        if (folder.scale != 1) {
            continue;
        }
        const int away = distance(folder, pixelSize);
        // A nearer size wins; between two as near, the larger, which scales down without blur.
        if (away > bestDistance || (away == bestDistance && folder.size <= bestSize)) {
            continue;
        }
        const QString found = firstPicture(bases, theme + QLatin1Char('/') + folder.path + QLatin1Char('/') + name);
        if (!found.isEmpty()) {
            best = found;
            bestDistance = away;
            bestSize = folder.size;
        }
    }
    return best;
}

QString unthemedFile(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return {};
    }
    return firstPicture(iconBases("pixmaps"), name);
}

} // namespace platform::IconThemes
