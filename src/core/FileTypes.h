#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

#include <memory>

// A kind of file the program accepts as an application to protect.
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = false;
    QString ConformsTo;
    QString UTI;
};

namespace FileTypes {

// Builds the three types and registers them; run once at start-up.
void _Initialize();

std::shared_ptr<FileType> Allerlei();
std::shared_ptr<FileType> Apps();
std::shared_ptr<FileType> Applications();

// The filter naming all three types: "Allerlei;apps;applications".
QString All();

// The registered types, in the order they were built.
QList<std::shared_ptr<FileType>> allFileTypes();

// The registered type of that name, or null.
std::shared_ptr<FileType> find(const QString& name);

// Whether a file matches one of the types named in `filter` (names joined by ';'). On this desktop an
// application is a desktop entry (.desktop) or an executable file: "applications" matches desktop
// entries, "apps" executables and desktop entries, "Allerlei" any file.
bool accepts(const QString& filter, const QFileInfo& file);

} // namespace FileTypes
