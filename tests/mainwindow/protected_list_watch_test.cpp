// The launch watcher follows the protected list through every way the main window changes it: it holds
// exactly what the list holds, with nothing waiting for a restart.
#include "app/SharedState.h"
#include "core/DataFile.h"
#include "core/MasterPassword.h"
#include "core/ProtectedList.h"
#include "mainwindow/MainWindow.h"
#include "platform/Services.h"
#include "mock/FakeSystemInfo.h"
#include "mock/FakeWorkspace.h"
#include "support/QStringPrinter.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "support/TestChildren.h"
#include "widgets/lists/ScrollingListbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each application as its process name and program, as the watcher was handed them.
using Watched = QStringList;

class ProtectedListWatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QStringLiteral(WATCH_FIXTURE_PATH))) {
            GTEST_SKIP() << "fixture program missing";
        }
        SharedState::resetAll();
        platform::Services::setSystemInfo(std::make_unique<platform::FakeSystemInfo>(QStringLiteral("abc123")));
        m_bin = QDir(m_home.path()).filePath(QStringLiteral("bin"));
        QDir().mkpath(m_bin);
        m_first = installCopy(QStringLiteral("first"));
        m_second = installCopy(QStringLiteral("second"));
        m_third = installCopy(QStringLiteral("third"));
        start();
        ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));
    }

    void TearDown() override {
        takeMessages();
        delete MainWindow::existingInstance();
        SharedState::resetAll();
        platform::Services::reset();
        platform::Services::setWorkspace(std::make_unique<platform::FakeWorkspace>());
    }

    // Starts the program as it starts for the user, on a fresh workspace.
    void start() {
        auto workspace = std::make_unique<platform::FakeWorkspace>();
        m_workspace = workspace.get();
        platform::Services::setWorkspace(std::move(workspace));
        window = startedWindow();
        window->hide();
        takeMessages();
    }

    QString installCopy(const QString& name) const {
        const QString path = QDir(m_bin).filePath(name);
        QFile::copy(QStringLiteral(WATCH_FIXTURE_PATH), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    Watched watched() const {
        Watched handed;
        for (const platform::WatchedApplication& application : m_workspace->watchedApplications()) {
            handed.append(application.processName + QLatin1Char(' ') + application.path);
        }
        return handed;
    }

    static Watched listed() {
        Watched entries;
        for (const ProtectedList::Entry& entry : ProtectedList::shared().entries()) {
            entries.append(entry.processName + QLatin1Char(' ') + entry.program);
        }
        return entries;
    }

    static Watched expected(const QStringList& programs) {
        Watched entries;
        for (const QString& program : programs) {
            entries.append(QFileInfo(program).fileName() + QLatin1Char(' ') + program);
        }
        return entries;
    }

    void removeRow(int row) {
        window->ListboxBlockedApps()->setListIndex(row);
        window->removeSelectedProtectedApplication();
    }

    TempHome m_home;
    QString m_bin;
    QString m_first;
    QString m_second;
    QString m_third;
    platform::FakeWorkspace* m_workspace = nullptr;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(ProtectedListWatch, WatcherHoldsWhatTheListHoldsAfterEveryChange) {
    ASSERT_TRUE(m_workspace->isRunning());
    ASSERT_TRUE(window->addProtectedApplications({m_first}));
    EXPECT_EQ(watched(), expected({m_first}));

    // Several at once, as a drop of several files brings them.
    ASSERT_TRUE(window->addProtectedApplications({m_second, m_third}));
    EXPECT_EQ(watched(), expected({m_first, m_second, m_third}));

    removeRow(1);
    EXPECT_EQ(watched(), expected({m_first, m_third}));

    // An edit that cannot be saved goes back, and so does what is watched.
    const QString path = DataFile::path();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(QDir(path).filePath(QStringLiteral("blocker")))); // the file's place is a folder
    window->addProtectedApplications({m_second});
    EXPECT_EQ(watched(), expected({m_first, m_third}));
    removeRow(0);
    EXPECT_EQ(watched(), expected({m_first, m_third}));
    EXPECT_EQ(listed(), watched());
}

// A start loads the stored list, and the watcher is handed all of it.
TEST_F(ProtectedListWatch, StartHandsTheWatcherTheStoredList) {
    ASSERT_TRUE(window->addProtectedApplications({m_first, m_second}));
    delete MainWindow::existingInstance();
    SharedState::resetAll();
    start();
    EXPECT_EQ(listed(), expected({m_first, m_second}));
    EXPECT_EQ(watched(), expected({m_first, m_second}));
}
