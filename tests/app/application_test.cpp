#include "app/Sentrel.h"
#include "core/GlobalProperties.h"
#include "mainwindow/MasterPassword.h"
#include "mainwindow/Window1.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Reopen : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalProperties::resetAll();
        m_window = Window1::instance();
    }
    void TearDown() override {
        delete Window1::existingInstance();
        GlobalProperties::resetAll();
    }

    // The state once start-up has completed with the window hidden.
    void startedHidden(bool withPassword) {
        if (withPassword) {
            ASSERT_TRUE(GlobalMethodes::setMasterPassword(QStringLiteral("secret1")));
        }
        m_window->hide();
        GlobalProperties::LockIsRunning = true;
    }

    TempHome m_home;
    Window1* m_window = nullptr;
};

} // namespace

TEST_F(Reopen, IgnoredUntilStartUpHasCompleted) {
    startedHidden(true);
    GlobalProperties::LockIsRunning = false;
    Sentrel::instance()->Event_NewDocument();
    EXPECT_TRUE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(m_window->Timer1()->isActive());
}

TEST_F(Reopen, IgnoredWhileTheWindowIsVisible) {
    startedHidden(true);
    m_window->show();
    Sentrel::instance()->Event_NewDocument();
    EXPECT_TRUE(m_window->EnableButton()->isEnabled());
    EXPECT_TRUE(m_window->LabelChangePW()->isEnabled());
    EXPECT_FALSE(m_window->Timer1()->isActive());
}

TEST_F(Reopen, WithAPasswordArmsTheGateWithoutShowingTheWindow) {
    startedHidden(true);
    Sentrel::instance()->Event_NewDocument();
    EXPECT_FALSE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(m_window->LabelChangePW()->isEnabled());
    EXPECT_TRUE(m_window->Timer1()->isActive());
    EXPECT_TRUE(m_window->Timer1()->isSingleShot());
    EXPECT_EQ(m_window->Timer1()->interval(), 500);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Reopen, WithoutAPasswordOnlyDisablesTheControls) {
    startedHidden(false);
    Sentrel::instance()->Event_NewDocument();
    EXPECT_FALSE(m_window->EnableButton()->isEnabled());
    EXPECT_FALSE(m_window->LabelChangePW()->isEnabled());
    EXPECT_FALSE(m_window->Timer1()->isActive());
    EXPECT_FALSE(m_window->isVisible());
}

TEST(Application, NeverRefusesToQuit) {
    EXPECT_FALSE(Sentrel::instance()->Event_CancelClose());
}
