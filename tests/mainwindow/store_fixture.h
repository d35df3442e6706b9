#pragma once

#include "access/FirstRunWindow.h"
#include "core/Clock.h"
#include "core/FirstRun.h"
#include "core/GlobalProperties.h"
#include "core/LogObject.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "mock/FakeSystemInfo.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "support/TestChildren.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/Listbox.h"
#include "app/SharedState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

// For its lifetime no file of this process can grow past `room` bytes, as on a full disk: a write beyond
// fails, whoever runs the test (root too), while reading goes on as before.
class NoRoomForWrites {
public:
    explicit NoRoomForWrites(rlim_t room = 0) {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{room, m_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~NoRoomForWrites() {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::signal(SIGXFSZ, m_signal);
    }
    NoRoomForWrites(const NoRoomForWrites&) = delete;
    NoRoomForWrites& operator=(const NoRoomForWrites&) = delete;

private:
    rlimit m_limit{};
    sighandler_t m_signal = nullptr;
};

// For its lifetime this process can open no file: every descriptor up to its limit is in use, as when
// something has taken them all.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft() {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        // The lowest free number is where the next open() would land: the limit goes just below it.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit none{rlim_t(lowestFree), m_limit.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoDescriptorsLeft() { ::setrlimit(RLIMIT_NOFILE, &m_limit); }
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

private:
    rlimit m_limit{};
};

// Shows the main window on its log page, as the user opens it: the log list is built when first shown.
inline void openLogPage() {
    startedWindow()->PagePanel()->setCurrentIndex(2);
    startedWindow()->show();
}

// A fresh home folder, the shared state at its start values, the main window's lists empty and its
// options off, and a machine serial number the test knows.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = std::make_unique<TempHome>();
        platform::Services::reset();
        platform::Services::setSystemInfo(std::make_unique<platform::FakeSystemInfo>(QStringLiteral("abc123")));
        window = startedWindow();
        SharedState::resetAll();
        // The protected applications are watched, as the start-up left them.
        platform::Services::workspace().start();
        GlobalProperties::LogDictionary = std::make_shared<LogObject>();
        FirstRun::requested = false;
        window->cocoaListbox()->DeleteAllRows();
        window->ListboxBlockedApps()->DeleteAllRows();
        window->ListboxDatum()->DeleteAllRows();
        Settings::shared().setPasswordVerifier({});
        for (QCheckBox* box : options()) {
            setOption(box, false);
        }
    }

    void TearDown() override {
        window->hide();
        // A start without a data file puts up the first-run window; it is a window of its own.
        delete FirstRunWindow::existingInstance();
        takeMessages();
        SharedState::resetAll();
        platform::Services::reset();
        m_home.reset();
    }

    QList<QCheckBox*> options() const {
        return {window->PrefStatusMenu(), window->PrefQuitBlockedafterSleep(), window->PrefCloseWindow(),
                window->PrefTakePhoto(), window->PrefUseTouchID()};
    }

    // Sets a check box the way the program's own code does, without a user's click and its messages.
    void setOption(QCheckBox* box, bool on) const {
        const QSignalBlocker blocker(box);
        Settings::shared().setOption(Settings::Option(options().indexOf(box)), on);
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    MainWindow* window = nullptr;

private:
    std::unique_ptr<TempHome> m_home;
};
