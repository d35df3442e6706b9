#include "support/ProgramHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

ProgramHome::ProgramHome() : m_dir(QDir::tempPath() + QStringLiteral("/sentrel-test-home-XXXXXX")) {
    const QByteArray home = QFile::encodeName(m_dir.path());
    const QByteArray runtime = home + "/.run";
    // Only its owner may use the runtime folder; without that, libraries refuse it and pick their own.
    ::mkdir(runtime.constData(), 0700);
    const std::pair<const char*, QByteArray> variables[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"XDG_RUNTIME_DIR", runtime},
        // The camera tests' media framework keeps its plug-in registry once for the program, not in a
        // test's home that goes before the program does.
        {"GST_REGISTRY", home + "/.cache/gstreamer-registry.bin"},
    };
    for (const auto& [name, value] : variables) {
        qputenv(name, value);
    }
}
