#include "core/FileTypes.h"

#include <QHash>

namespace {

struct Registry {
    std::shared_ptr<FileType> pAllerlei;
    std::shared_ptr<FileType> pApps;
    std::shared_ptr<FileType> pApplications;
    QList<std::shared_ptr<FileType>> pAllFileTypes;
    QHash<QString, std::shared_ptr<FileType>> byName;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<FileType> makeType(const QString& name, const QString& extensions, const QString& macType,
                                   const QString& macCreator) {
    auto type = std::make_shared<FileType>();
    type->Name = name;
    type->Extensions = extensions;
    type->MacType = macType;
    type->MacCreator = macCreator;
    type->MIMEType = QString();
    type->Imported = true;
    type->ConformsTo = QString();
    registry().pAllFileTypes.append(type);
    registry().byName.insert(name, type);
    return type;
}

bool isDesktopEntry(const QFileInfo& file) {
    return file.isFile() && file.suffix() == QLatin1String("desktop");
}

bool isExecutable(const QFileInfo& file) {
    return file.isFile() && file.isExecutable();
}

} // namespace

namespace FileTypes {

void _Initialize() {
    Registry& r = registry();
    r = Registry();
    r.pAllerlei = makeType(QStringLiteral("Allerlei"), QStringLiteral("*.*"), QString(), QStringLiteral("TVOD"));
    r.pApps = makeType(QStringLiteral("apps"), QStringLiteral("*.*"), QStringLiteral("APPL"), QStringLiteral("TVOD"));
    r.pApplications =
        makeType(QStringLiteral("applications"), QStringLiteral(".app"), QStringLiteral("APPL"), QString());
}

std::shared_ptr<FileType> Allerlei() {
    return registry().pAllerlei;
}

std::shared_ptr<FileType> Apps() {
    return registry().pApps;
}

std::shared_ptr<FileType> Applications() {
    return registry().pApplications;
}

QString All() {
    return QStringLiteral("Allerlei;apps;applications");
}

QList<std::shared_ptr<FileType>> allFileTypes() {
    return registry().pAllFileTypes;
}

std::shared_ptr<FileType> find(const QString& name) {
    return registry().byName.value(name);
}

bool accepts(const QString& filter, const QFileInfo& file) {
    for (const QString& name : filter.split(u';', Qt::SkipEmptyParts)) {
        const auto type = find(name);
        if (!type) {
            continue;
        }
        if (type == registry().pAllerlei && file.exists()) {
            return true;
        }
        if (type == registry().pApps && (isExecutable(file) || isDesktopEntry(file))) {
            return true;
        }
        if (type == registry().pApplications && isDesktopEntry(file)) {
            return true;
        }
    }
    return false;
}

} // namespace FileTypes
