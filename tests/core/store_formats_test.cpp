// The store formats as bytes in and values out, with no window behind them.
#include "core/DataFile.h"
#include "mock/MockClock.h"
#include "core/ScheduleFile.h"
#include "core/SettingsFile.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFileFormat, EveryOptionReadsBackAlone) {
    for (size_t on = 0; on < SettingsFile::kKeys.size(); ++on) {
        SettingsFile::Options options{};
        options[on] = true;
        const QByteArray bytes = SettingsFile::format(options);
        EXPECT_TRUE(bytes.contains(QByteArray("<key>") + SettingsFile::kKeys[on] + " 1</key>\r <false/>\r"));
        EXPECT_TRUE(bytes.endsWith("</dict>\r</plist>\r"));
        EXPECT_FALSE(bytes.contains('\n'));
        EXPECT_EQ(SettingsFile::parse(bytes), options) << SettingsFile::kKeys[on];
    }
    // Substrings anywhere count; a missing key, a "0" or other text is off.
    EXPECT_EQ(SettingsFile::parse("PrefStatusMenu 1"), (SettingsFile::Options{false, true}));
    EXPECT_EQ(SettingsFile::parse("xPrefTakePhoto 1x PrefStealthMode 0"),
              (SettingsFile::Options{false, false, false, false, true, false}));
}

TEST(ScheduleFileFormat, ReadsBackWhatItWroteOnTheDayOfReading) {
    MockClock::install(QDateTime(QDate(2026, 5, 4), QTime(13, 14, 15)));
    auto entry = std::make_shared<ScheduleEntry>();
    entry->lockedapp = QStringLiteral("Calc = tool");
    entry->lockedappbundle = QStringLiteral("gnome-calculator");
    entry->Enabled = true;
    entry->day = 7;
    entry->HourStart = QDateTime(QDate(2020, 1, 1), QTime(9, 5, 42));
    entry->HourEnd = QDateTime(QDate(2020, 1, 1), QTime(17, 30));

    const QByteArray bytes = ScheduleFile::format({entry});
    EXPECT_TRUE(bytes.startsWith("CheduleEntries=0\nEntry0app=Calc = tool\n"));
    const auto read = ScheduleFile::parse(bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->lockedapp, entry->lockedapp);
    EXPECT_EQ(read[0]->lockedappbundle, entry->lockedappbundle);
    EXPECT_TRUE(read[0]->Enabled);
    EXPECT_EQ(read[0]->day, 7);
    EXPECT_EQ(read[0]->HourStart, QDateTime(QDate(2026, 5, 4), QTime(9, 5)));
    EXPECT_EQ(read[0]->HourEnd, QDateTime(QDate(2026, 5, 4), QTime(17, 30)));
    EXPECT_TRUE(ScheduleFile::parse(ScheduleFile::format({})).empty());
    platform::Services::reset();
}

TEST(DataFileFormat, ReadsBackWhatItWroteAndRefusesDamage) {
    const QString verifier =
        QStringLiteral("pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0ODw==$V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKgk=");
    const QList<DataFile::Application> apps = {{"gedit", "/a/gedit.desktop", "Text Editor"},
                                               {"vlc", "/b/vlc.desktop", QString::fromUtf8("VLC ▶")}};
    const QByteArray bytes = DataFile::format(apps, verifier);
    const auto read = DataFile::parse(bytes);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->applications.size(), 2);
    EXPECT_EQ(read->applications[1].displayName, apps[1].displayName);
    EXPECT_EQ(read->applications[0].path, apps[0].path);
    EXPECT_EQ(read->verifier, verifier);
    EXPECT_TRUE(read->earlierPassword.isEmpty());

    EXPECT_FALSE(DataFile::parse(bytes.left(bytes.size() / 2)).has_value());
    EXPECT_FALSE(DataFile::parse(QByteArray()).has_value());
    QByteArray slowVerifier = bytes;
    slowVerifier.replace("$600000$", "$10000000$");
    EXPECT_FALSE(DataFile::parse(slowVerifier).has_value());
}

} // namespace
