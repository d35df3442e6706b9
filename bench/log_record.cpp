// What recording one attempt into the access log costs with a large log, beside a small one.
//
// For each log it writes the file (days of a thousand password attempts each, as the program writes them),
// starts the log as the program's start-up does, and times append_Log over a number of attempts: the lock
// window's key handler waits for exactly this call. Both logs are measured the same way; the figures are
// the start-up's log step, the median and the first record (the first one learns the file), and how much
// the process grew meanwhile.
//
//   log_record [--megabytes N] [--records N]
#include "app/Sentrel.h"
#include "app/StartupSequence.h"
#include "core/FileTypes1.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/LogStore.h"
#include "mainwindow/Window1.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/fake/FakeLoginItems.h"
#include "platform/fake/FakeWorkspace.h"
#include "widgets/lists/ListBoxTV.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A log of about `bytes` bytes (at least one day): days of a thousand attempts each, oldest first.
QByteArray makeLog(qint64 bytes) {
    LogObject log;
    const QString event = QStringLiteral("10:15 - Application \"gedit\" password entry failed.!!!");
    const QString day = event.repeated(1000);
    const qint64 perDay = day.toUtf8().size() + 40;
    const QDate first(2020, 1, 1);
    for (qint64 n = 0; n == 0 || n * perDay < bytes; ++n) {
        log.setValue(first.addDays(n).toString(Qt::RFC2822Date), day);
    }
    return log.toJson();
}

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return 0;
}

struct Figures {
    double startMs = 0;
    std::vector<double> recordMs;
    double growthMb = 0;
};

Figures measure(qint64 bytes, int records) {
    QDir(platform::Paths::appDataFolder()).removeRecursively();
    QDir().mkpath(platform::Paths::appDataFolder());
    {
        QFile file(platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(makeLog(bytes));
        }
    }
    Window1::instance()->cocoaListbox()->DeleteAllRows();
    GlobalProperties::LogDictionary = std::make_shared<LogObject>();

    Figures figures;
    const double residentBefore = residentMb();
    QElapsedTimer timer;
    timer.start();
    GlobalMethodes::load_logdatabase();
    figures.startMs = timer.nsecsElapsed() / 1e6;
    for (int i = 0; i < records; ++i) {
        timer.restart();
        GlobalMethodes::append_Log(QStringLiteral("gedit"), QStringLiteral("password entry failed."), false, false);
        figures.recordMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    figures.growthMb = residentMb() - residentBefore;
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    int megabytes = 50;
    int records = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--megabytes") == 0) {
            megabytes = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--records") == 0) {
            records = std::atoi(argv[i + 1]);
        }
    }
    records = std::max(records, 1);

    Sentrel app(argc, argv);
    FileTypes1::_Initialize();
    // Nothing is watched and no login item is touched: only the log is measured.
    platform::Services::setBackend<platform::Workspace>([] { return std::make_unique<platform::FakeWorkspace>(); });
    platform::Services::setBackend<platform::LoginItems>([] { return std::make_unique<platform::FakeLoginItems>(); });
    StartupSequence::run(*Window1::instance());

    const Figures small = measure(0, records);
    const Figures large = measure(qint64(megabytes) << 20, records);
    std::printf("log          start-up step   record: median       first   memory growth\n");
    for (const auto& [label, figures] : {std::pair{"small", small}, std::pair{"large", large}}) {
        std::printf("%-8s   %10.2f ms   %12.3f ms   %7.3f ms   %10.1f MB\n", label, figures.startMs,
                    median(figures.recordMs), figures.recordMs.front(), figures.growthMb);
    }
    std::printf("(large: %d MB)\n", megabytes);
    GlobalProperties::resetAll();
    return 0;
}
