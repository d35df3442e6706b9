#include "core/PasswordVerifier.h"

#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Made with an independent PBKDF2-HMAC-SHA256 (salt bytes 0..15).
const QString kSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
const QString kCorrectHorse =
    QStringLiteral("pbkdf2-sha256$100000$") + kSalt + QStringLiteral("$V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKgk=");
const QString kUmlautWithBlank =
    QStringLiteral("pbkdf2-sha256$100000$") + kSalt + QStringLiteral("$z7I6pAlmOsuiZDxG8m3JrlWl6gNxn9xPz9UApNtayhQ=");
const QString kEmpty =
    QStringLiteral("pbkdf2-sha256$100000$") + kSalt + QStringLiteral("$KG7Q4OxHzJU9xwnahrB0hJ4cEgLMpKzWY98YYFFJNK4=");

struct Vector {
    const char* label;
    QString verifier;
    QString entry;
    bool matches;
};

void PrintTo(const Vector& v, std::ostream* os) {
    *os << v.label;
}

class PasswordVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(PasswordVectors, DerivesLikeAnIndependentImplementation) {
    const Vector& v = GetParam();
    EXPECT_EQ(PasswordVerifier::matches(v.verifier, v.entry), v.matches) << v.label;
}

INSTANTIATE_TEST_SUITE_P(
    Verifier, PasswordVectors,
    ::testing::Values(Vector{"exact", kCorrectHorse, QStringLiteral("correct horse"), true},
                      Vector{"trailing blank is part of it", kCorrectHorse, QStringLiteral("correct horse "), false},
                      Vector{"letter case counts", kCorrectHorse, QStringLiteral("Correct horse"), false},
                      Vector{"utf-8, not trimmed", kUmlautWithBlank, QString::fromUtf8("pässwörd "), true},
                      Vector{"utf-8 without its blank", kUmlautWithBlank, QString::fromUtf8("pässwörd"), false},
                      Vector{"empty password", kEmpty, QString(), true},
                      Vector{"unpadded base64 is read", QString(kCorrectHorse).remove(QLatin1Char('=')),
                             QStringLiteral("correct horse"), true}),
    [](const auto& testInfo) { return std::to_string(testInfo.index); });

TEST(PasswordVerifier, RefusesMalformedVerifiers) {
    const QString key = QStringLiteral("V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKgk=");
    const struct {
        const char* label;
        QString verifier;
    } cases[] = {
        {"99999 iterations", "pbkdf2-sha256$99999$" + kSalt + "$" + key},
        {"2000001 iterations", "pbkdf2-sha256$2000001$" + kSalt + "$" + key},
        {"10000000 iterations", "pbkdf2-sha256$10000000$" + kSalt + "$" + key},
        {"999999999 iterations", "pbkdf2-sha256$999999999$" + kSalt + "$" + key},
        {"negative count", "pbkdf2-sha256$-600000$" + kSalt + "$" + key},
        {"leading zero", "pbkdf2-sha256$0100000$" + kSalt + "$" + key},
        {"signed count", "pbkdf2-sha256$+100000$" + kSalt + "$" + key},
        {"salt of 15 bytes", "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0O$" + key},
        {"salt of 17 bytes", "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODxA=$" + key},
        {"key of 31 bytes", "pbkdf2-sha256$100000$" + kSalt + "$V/LC8HOXSNUWQZsGKohGZjI8WD6krhZVBKgfe1PGKg=="},
        {"not base64", "pbkdf2-sha256$100000$AAEC*wQFBgcICQoLDA0ODw==$" + key},
        {"other scheme", "pbkdf2-sha512$100000$" + kSalt + "$" + key},
        {"three fields", "pbkdf2-sha256$100000$" + kSalt},
        {"five fields", kCorrectHorse + "$"},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PasswordVerifier::isWellFormed(c.verifier)) << c.label;
        EXPECT_FALSE(PasswordVerifier::matches(c.verifier, QStringLiteral("correct horse"))) << c.label;
    }
    EXPECT_TRUE(PasswordVerifier::isWellFormed("pbkdf2-sha256$2000000$" + kSalt + "$" + key));
}

TEST(PasswordVerifier, MakesA90CharacterVerifierWithAFreshSaltEachTime) {
    const QString first = PasswordVerifier::make(QStringLiteral("s3cret"));
    const QString second = PasswordVerifier::make(QStringLiteral("s3cret"));
    ASSERT_EQ(first.size(), 90);
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_EQ(first.split(QLatin1Char('$')).at(2).size(), 24);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(PasswordVerifier::matches(first, QStringLiteral("s3cret")));
    EXPECT_TRUE(PasswordVerifier::matches(second, QStringLiteral("s3cret")));
    EXPECT_FALSE(PasswordVerifier::matches(first, QStringLiteral("s3cre")));
}

} // namespace

// The verifier lives in core: without a main window a master password is set and checked as with one, and once
// set, neither an empty entry nor a wrong one passes.
TEST(MasterPassword, WithoutAMainWindowIsSetAndChecked) {
    ASSERT_EQ(mainWindowServices(), nullptr);
    ASSERT_TRUE(core::setMasterPassword(QStringLiteral("correct horse")));
    EXPECT_TRUE(core::hasMasterPassword());
    EXPECT_TRUE(core::verifyMasterPassword(QStringLiteral("correct horse")));
    EXPECT_FALSE(core::verifyMasterPassword(QString()));
    EXPECT_FALSE(core::verifyMasterPassword(QStringLiteral("correct horsE")));
    ASSERT_TRUE(core::setMasterPassword(QString()));
    EXPECT_FALSE(core::hasMasterPassword());
}
