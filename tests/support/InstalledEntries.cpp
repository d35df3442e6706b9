#include "support/InstalledEntries.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

InstalledEntries::InstalledEntries(const QString& root)
    : m_root(root), m_hadDataDirs(qEnvironmentVariableIsSet("XDG_DATA_DIRS")), m_dataDirs(qgetenv("XDG_DATA_DIRS")) {
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root + QStringLiteral("/system")));
    QDir().mkpath(userFolder());
    QDir().mkpath(systemFolder());
    QDir().mkpath(m_root + QStringLiteral("/bin"));
}

InstalledEntries::~InstalledEntries() {
    if (m_hadDataDirs) {
        qputenv("XDG_DATA_DIRS", m_dataDirs);
    } else {
        qunsetenv("XDG_DATA_DIRS");
    }
}

QString InstalledEntries::userFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString InstalledEntries::systemFolder() const {
    return m_root + QStringLiteral("/system/applications");
}

QString InstalledEntries::entry(const QString& fileName, const QByteArray& text, bool system) const {
    const QString path = (system ? systemFolder() : userFolder()) + QLatin1Char('/') + fileName;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.startsWith('[') ? text : "[Desktop Entry]\nType=Application\n" + text);
    }
    return path;
}

QString InstalledEntries::program(const QString& name) const {
    const QString path = m_root + QStringLiteral("/bin/") + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("#!/bin/sh\nexit 0\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

QString InstalledEntries::picture(const QString& name, QColor colour) const {
    const QString path = m_root + QLatin1Char('/') + name;
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}
