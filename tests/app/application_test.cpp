#include "access/SettingsGate.h"
#include "app/QtTranslations.h"
#include "app/Sentrel.h"
#include "core/GlobalProperties.h"
#include "core/MasterPassword.h"
#include "core/Translations.h"
#include "mainwindow/MainWindow.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "app/SharedState.h"

#include <QAbstractEventDispatcher>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTranslator>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Reopen : public ::testing::Test {
protected:
    void SetUp() override {
        SharedState::resetAll();
        m_window = startedWindow();
    }
    void TearDown() override {
        delete MainWindow::existingInstance();
        SharedState::resetAll();
    }

    // The state once start-up has completed with the window hidden.
    void startedHidden(bool withPassword) {
        if (withPassword) {
            ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));
        }
        m_window->hide();
        GlobalProperties::LockIsRunning = true;
    }

    TempHome m_home;
    MainWindow* m_window = nullptr;
};

} // namespace

TEST_F(Reopen, IgnoredUntilStartUpHasCompleted) {
    startedHidden(true);
    GlobalProperties::LockIsRunning = false;
    Sentrel::instance()->Event_NewDocument();
    EXPECT_TRUE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(SettingsGate::gateTimer()->isActive());
}

TEST_F(Reopen, IgnoredWhileTheWindowIsVisible) {
    startedHidden(true);
    m_window->show();
    Sentrel::instance()->Event_NewDocument();
    EXPECT_TRUE(m_window->EnableButton()->isEnabled());
    EXPECT_TRUE(m_window->LabelChangePW()->isEnabled());
    EXPECT_FALSE(SettingsGate::gateTimer()->isActive());
}

TEST_F(Reopen, WithAPasswordArmsTheGateWithoutShowingTheWindow) {
    startedHidden(true);
    Sentrel::instance()->Event_NewDocument();
    EXPECT_FALSE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(m_window->LabelChangePW()->isEnabled());
    EXPECT_TRUE(SettingsGate::gateTimer()->isActive());
    EXPECT_TRUE(SettingsGate::gateTimer()->isSingleShot());
    EXPECT_EQ(SettingsGate::gateTimer()->interval(), 500);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Reopen, WithoutAPasswordOnlyDisablesTheControls) {
    startedHidden(false);
    Sentrel::instance()->Event_NewDocument();
    EXPECT_FALSE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(m_window->LabelChangePW()->isEnabled());
    EXPECT_FALSE(SettingsGate::gateTimer()->isActive());
    EXPECT_FALSE(m_window->isVisible());
}

TEST(Application, NeverRefusesToQuit) {
    EXPECT_FALSE(Sentrel::instance()->Event_CancelClose());
}

namespace {

// How often the event loop is about to sleep while `wait` runs.
int blocksDuring(const std::function<void()>& wait) {
    int blocks = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    wait();
    QObject::disconnect(counting);
    return blocks;
}

} // namespace

// A wait sleeps in the event loop rather than polling it, and still handles what arrives meanwhile.
TEST(Application, DoEventsWaitsBlockedAndHandlesEventsMeanwhile) {
    int fired = 0;
    QTimer::singleShot(50, [&] { ++fired; });
    QElapsedTimer wall;
    wall.start();
    const int blocks = blocksDuring([] { Sentrel::instance()->DoEvents(300); });
    EXPECT_GE(wall.elapsed(), 300);
    EXPECT_EQ(fired, 1);
    // It sleeps until the timer, and again until the end of the wait; a loop that polls never sleeps, or
    // wakes itself every few milliseconds.
    EXPECT_GE(blocks, 1);
    EXPECT_LT(blocks, 50);

    // -1 handles what is pending and returns without sleeping.
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    EXPECT_EQ(blocksDuring([] { Sentrel::instance()->DoEvents(-1); }), 0);
    EXPECT_TRUE(handled);
}

// Qt's own texts (the buttons of messages and dialogs) come in the user's language, from the translations Qt
// installs (qt6-translations-l10n); the program's own texts are not Qt's and stay as they are.
TEST(QtTranslations, QtsOwnButtonsSpeakTheUsersLanguage) {
    const QString before = QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    QTranslator* german = QtTranslations::install(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NE(german, nullptr) << "no Qt translation for German: is qt6-translations-l10n installed?";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(Translations::t_Quit(QStringLiteral("en")), QStringLiteral("Quit"));
    QCoreApplication::removeTranslator(german);
    delete german;
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(), before);
}
