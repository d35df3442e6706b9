// What the access log costs with a large log, beside a small one: recording one attempt, and showing the log
// page.
//
// For each log it writes the file (days of a thousand password attempts each, as the program writes them) and
// starts the log as the program's start-up does. It then shows the log page, as the user opens it, and waits
// until every row is listed, timing how long that took and the longest time the window's event loop was held
// up meanwhile (a timer that should fire every millisecond measures it), then scrolls to the end. Last it times
// append_Log over a number of attempts: the lock window's key handler waits for exactly this call. The memory
// figures are how much the process grew with the page shown, and the highest it went meanwhile.
//
//   log_record [--megabytes N] [--records N]
#include "app/Sentrel.h"
#include "app/StartupSequence.h"
#include "core/FileTypes.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/LogStore.h"
#include "mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "mock/FakeLoginItems.h"
#include "mock/FakeWorkspace.h"
#include "widgets/lists/ListBoxTV.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <utility>
#include <vector>

namespace {

// A log of about `bytes` bytes (at least one day): days of a thousand attempts each, oldest first.
QByteArray makeLog(qint64 bytes, int& days) {
    LogObject log;
    const QString event = QStringLiteral("10:15 - Application \"gedit\" password entry failed.!!!");
    const QString day = event.repeated(1000);
    const qint64 perDay = day.toUtf8().size() + 40;
    const QDate first(2020, 1, 1);
    for (qint64 n = 0; n == 0 || n * perDay < bytes; ++n) {
        log.setValue(first.addDays(n).toString(Qt::RFC2822Date), day);
    }
    days = log.count();
    return log.toJson();
}

// A line of /proc/self/status, in megabytes.
double statusMb(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return 0;
}

// Sets the process's peak back to what it holds now, so that the next peak is this measurement's.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

struct Figures {
    double startMs = 0;
    double pageMs = 0;
    double longestHoldMs = 0;
    double pageGrowthMb = 0;
    double pagePeakMb = 0;
    std::vector<double> recordMs;
};

Figures measure(qint64 bytes, int records) {
    QDir(platform::Paths::appDataFolder()).removeRecursively();
    QDir().mkpath(platform::Paths::appDataFolder());
    int days = 0;
    {
        QFile file(platform::Paths::appDataFolder() + QStringLiteral("/SentrelDatabase.plist"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(makeLog(bytes, days));
        }
    }
    const int rows = days * 1001;
    // What making the log took goes back to the system, so that it is not counted as free room later.
    ::malloc_trim(0);
    MainWindow* window = MainWindow::instance();
    window->hide();
    window->cocoaListbox()->DeleteAllRows();
    GlobalProperties::LogDictionary = std::make_shared<LogObject>();

    Figures figures;
    QElapsedTimer timer;
    timer.start();
    core::load_logdatabase();
    figures.startMs = timer.nsecsElapsed() / 1e6;

    QCoreApplication::processEvents();
    resetPeak();
    const double residentBefore = statusMb("VmRSS");
    // A tick every millisecond while the page is shown: the longest gap is the longest hold-up.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    ticks.start(1);
    timer.restart();
    sinceTick.start();
    window->PagePanel()->setCurrentIndex(2);
    window->show();
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    sinceTick.restart();
    while (window->cocoaListbox()->ListCount() < rows) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    figures.pageMs = timer.nsecsElapsed() / 1e6;
    window->cocoaListbox()->scrollToBottom();
    QCoreApplication::processEvents();
    ticks.stop();
    figures.longestHoldMs = longestGapNs / 1e6;
    figures.pageGrowthMb = statusMb("VmRSS") - residentBefore;
    figures.pagePeakMb = statusMb("VmHWM") - residentBefore;

    for (int i = 0; i < records; ++i) {
        timer.restart();
        core::append_Log(QStringLiteral("gedit"), QStringLiteral("password entry failed."), false, false);
        figures.recordMs.push_back(timer.nsecsElapsed() / 1e6);
    }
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
    FileTypes::_Initialize();
    // Nothing is watched and no login item is touched: only the log is measured.
    platform::Services::setBackend<platform::Workspace>([] { return std::make_unique<platform::FakeWorkspace>(); });
    platform::Services::setBackend<platform::LoginItems>([] { return std::make_unique<platform::FakeLoginItems>(); });
    StartupSequence::run(*MainWindow::instance());

    const Figures small = measure(0, records);
    const Figures large = measure(qint64(megabytes) << 20, records);
    std::printf("log       start-up     page: listed   longest hold   growth     peak   record: median     first\n");
    for (const auto& [label, figures] : {std::pair{"small", small}, std::pair{"large", large}}) {
        std::printf("%-6s %8.2f ms %12.1f ms %11.1f ms %6.1f MB %6.1f MB %14.3f ms %6.3f ms\n", label, figures.startMs,
                    figures.pageMs, figures.longestHoldMs, figures.pageGrowthMb, figures.pagePeakMb,
                    median(figures.recordMs), figures.recordMs.front());
    }
    std::printf("(large: %d MB)\n", megabytes);
    GlobalProperties::resetAll();
    return 0;
}
