// The settings and the master password live in core: the stores save and load them, and a password is set
// and checked, with no main window at all.
#include "app/SharedState.h"
#include "core/DataFile.h"
#include "core/DataStore.h"
#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsStore.h"
#include "platform/Services.h"
#include "mock/FakeSystemInfo.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CoreWithoutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = std::make_unique<TempHome>();
        platform::Services::reset();
        platform::Services::setSystemInfo(std::make_unique<platform::FakeSystemInfo>(QStringLiteral("abc123")));
        SharedState::resetAll();
        ASSERT_EQ(mainWindowServices(), nullptr);
    }

    void TearDown() override {
        SharedState::resetAll();
        platform::Services::reset();
        m_home.reset();
    }

    std::unique_ptr<TempHome> m_home;
};

} // namespace

TEST_F(CoreWithoutWindow, SettingsAreSavedAndLoadedBack) {
    using Option = Settings::Option;
    GlobalProperties::protectionEnabled = true;
    Settings::shared().setOption(Option::QuitBlockedafterSleep, true);
    Settings::shared().setOption(Option::UseTouchID, true);
    ASSERT_TRUE(core::Save_Prefs());
    EXPECT_EQ(readFile(SettingsFile::path()), SettingsFile::format({true, false, true, false, false, true}));

    SharedState::resetAll();
    ASSERT_FALSE(Settings::shared().option(Option::UseTouchID));
    ASSERT_TRUE(core::Load_Prefs());
    EXPECT_FALSE(core::settingsLeftUnread());
    EXPECT_TRUE(GlobalProperties::protectionEnabled);
    for (const auto& [option, on] : {std::pair{Option::StatusMenu, false},
                                     {Option::QuitBlockedafterSleep, true},
                                     {Option::CloseWindow, false},
                                     {Option::TakePhoto, false},
                                     {Option::UseTouchID, true}}) {
        EXPECT_EQ(Settings::shared().option(option), on) << int(option);
    }
}

TEST_F(CoreWithoutWindow, MasterPasswordIsSavedAndLoadedBack) {
    ASSERT_TRUE(core::setMasterPassword(QStringLiteral("secret1")));
    ASSERT_TRUE(core::Save_Data());
    const QString verifier = Settings::shared().passwordVerifier();
    EXPECT_EQ(DataFile::parse(readFile(DataFile::path()))->verifier, verifier);

    SharedState::resetAll();
    EXPECT_FALSE(core::hasMasterPassword());
    ASSERT_TRUE(core::Load_Data());
    EXPECT_EQ(Settings::shared().passwordVerifier(), verifier);
    EXPECT_TRUE(core::verifyMasterPassword(QStringLiteral("secret1")));
    EXPECT_FALSE(core::verifyMasterPassword(QStringLiteral("secret2")));
}
