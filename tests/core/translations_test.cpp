#include "core/StringTable.h"
#include "core/Translations.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Restores the default locale after a test that switches the language of the user interface.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST(Translations, EnglishDefaultsWhenTheLanguageHasNoTable) {
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The keys keep the design's spelling; the texts are spelt right.
    EXPECT_EQ(Translations::t_Saterday(), "Saturday");
    EXPECT_EQ(Translations::t_Wednessday(), "Wednesday");
    // The option acts before the computer sleeps, as the German text says.
    EXPECT_EQ(Translations::t_Closewhenwakingsleep(), "Close all Protected Apps before sleep");
    EXPECT_EQ(Translations::t_enablequenor(), "Enable Sentrel!");
    EXPECT_EQ(Translations::t_applicationalreadyprotected(),
              "This application is already password protected by Sentrel!.");
    EXPECT_EQ(Translations::t_InstallText4(), "Welcome to Sentrel!\nSentrel! allows you to password protect "
                                              "applications. To do this, you must first choose a password to "
                                              "unlock the blocked apps.");
    EXPECT_EQ(Translations::t_InstallText4().count(u'\n'), 1);
}

// The table's fifty keys in its order, then this program's own.
TEST(Translations, FiftyKeysInTableOrderThenOurOwn) {
    QStringList keys = Translations::allKeys();
    ASSERT_EQ(keys.size(), 60);
    EXPECT_EQ(keys.first(), "Translations.t_enablequenor");
    EXPECT_EQ(keys.at(49), "Translations.t_Nopasswordentered1");
    EXPECT_EQ(keys.at(50), "Translations.t_cannotbewatched");
    EXPECT_EQ(keys.last(), "Translations.t_notewatchstopped");
    EXPECT_EQ(keys.removeDuplicates(), 0);
}

TEST(Translations, GermanTableFollowsTheLocaleAndFallsBackByLanguage) {
    LocaleGuard german(QLocale(QLocale::German, QLocale::Austria)); // de_AT has no table of its own
    EXPECT_EQ(Translations::t_Monday(), QString::fromUtf8("Montag"));
    EXPECT_EQ(Translations::t_Quit(), QString::fromUtf8("Beenden"));
    // An explicit language wins over the current one.
    EXPECT_EQ(Translations::t_Monday(QStringLiteral("en")), "Monday");
}

TEST(Translations, EveryTableKeepsTheRulesOtherCodeReliesOn) {
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        SCOPED_TRACE(language.toStdString());
        const QString failed = Translations::t_failed(language);
        EXPECT_TRUE(Translations::t_passwordentryfailed(language).contains(failed));
        EXPECT_TRUE(Translations::t_touchidentryfailed(language).contains(failed));
        EXPECT_FALSE(Translations::t_launchedvalidpassword(language).contains(failed));
        EXPECT_FALSE(Translations::t_launchedvalidTouchID(language).contains(failed));
        const QStringList days = {Translations::t_Every(language),      Translations::t_Sunday(language),
                                  Translations::t_Monday(language),     Translations::t_Tuesday(language),
                                  Translations::t_Wednessday(language), Translations::t_Thursday(language),
                                  Translations::t_Friday(language),     Translations::t_Saterday(language)};
        for (const QString& day : days) {
            EXPECT_FALSE(day.isEmpty());
            EXPECT_FALSE(day.contains(u'\r') || day.contains(u'\n'));
        }
    }
}

TEST(Translations, EveryGermanKeyIsTranslated) {
    for (const QString& key : Translations::allKeys()) {
        EXPECT_NE(StringTable::lookup(key, QStringLiteral("\x01missing"), QStringLiteral("de")), "\x01missing")
            << key.toStdString();
    }
}

TEST(Translations, BareKeyWithoutPrefixIsNotFound) {
    EXPECT_EQ(StringTable::lookup(QStringLiteral("t_Monday"), QStringLiteral("fallback"), QStringLiteral("de")),
              "fallback");
    EXPECT_EQ(
        StringTable::lookup(QStringLiteral("Translations.t_Monday"), QStringLiteral("fallback"), QStringLiteral("xx")),
        "fallback");
}
