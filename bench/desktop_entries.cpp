// What finding a protected application's desktop entry costs at start-up, with a few hundred installed
// entries of the size real ones have (names in some eighty languages, actions).
//
// It writes the entries into a temporary applications folder, then times the first lookup (every entry is
// read), a lookup once they are read, and one after a folder changed (all are read again).
//
//   desktop_entries [--entries N]
#include "platform/linux/DesktopEntryIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Match = platform::ApplicationEntries::Match;

QByteArray entryText(int n, const QString& program) {
    QByteArray text = "[Desktop Entry]\nType=Application\nName=Application " + QByteArray::number(n) + "\n";
    for (int language = 0; language < 80; ++language) {
        text += "Name[l" + QByteArray::number(language) + "]=Anwendung " + QByteArray::number(n) + "\n";
        text += "Comment[l" + QByteArray::number(language) + "]=Does what application " + QByteArray::number(n) +
                " does, in a language of its own\n";
    }
    // Programs are named the ways real entries name them: by path, by PATH lookup, through env or a shell.
    const char* const forms[] = {"PROGRAM %U", "true %F", "env GDK_BACKEND=x11 PROGRAM", "sh -c \"exec PROGRAM --x\""};
    text +=
        "Exec=" + QByteArray(forms[n % 4]).replace("PROGRAM", program.toUtf8()) + "\nIcon=app" + QByteArray::number(n);
    text += "\n\n[Desktop Action new]\nName=New Window\nExec=" + program.toUtf8() + " --new\n";
    return text;
}

double millis(QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int entries = 400;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--entries") == 0) {
            entries = std::atoi(argv[i + 1]);
        }
    }
    QTemporaryDir root;
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.path() + "/system"));
    const QString folder = root.path() + "/applications";
    QDir().mkpath(folder);
    const QString program = root.path() + "/program";
    QFile file(program);
    file.open(QIODevice::WriteOnly);
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    file.close();
    qint64 bytes = 0;
    for (int n = 0; n < entries; ++n) {
        QFile entry(folder + QStringLiteral("/app%1.desktop").arg(n));
        entry.open(QIODevice::WriteOnly);
        bytes += entry.write(entryText(n, program));
    }

    platform::DesktopEntryIndex index;
    const QString wanted = QStringLiteral("Application %1").arg(entries - 1);
    QElapsedTimer timer;
    timer.start();
    const bool found = index.find(program, wanted, Match::ProgramOrName).has_value();
    const double first = millis(timer);
    timer.restart();
    index.find(program, wanted, Match::ProgramOrName);
    const double again = millis(timer);
    QFile(folder + "/new.desktop").open(QIODevice::WriteOnly);
    timer.restart();
    index.find(program, wanted, Match::ProgramOrName);
    const double changed = millis(timer);

    std::printf("%d entries (%.1f MB): first lookup %.1f ms, once read %.3f ms, after a change %.1f ms%s\n", entries,
                double(bytes) / 1e6, first, again, changed, found ? "" : " (not found!)");
    return found ? 0 : 1;
}
