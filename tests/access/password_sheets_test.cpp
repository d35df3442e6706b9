// The change-password sheet, opened from the main window's link.
#include "access_fixture.h"

#include "access/SettingsGateSheet.h"
#include "access/ChangePasswordSheet.h"
#include "core/DataFile.h"
#include "core/Translations.h"
#include "support/StartedWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ChangePassword : public AccessTest {
protected:
    ChangePasswordSheet* openSheet(MainWindow* window) {
        QTest::mouseClick(window->LabelChangePW(), Qt::LeftButton);
        ChangePasswordSheet* sheet = ChangePasswordSheet::existingInstance();
        EXPECT_TRUE(sheet != nullptr && sheet->isVisible());
        return sheet;
    }

    static void fill(ChangePasswordSheet* sheet, const QString& first, const QString& second) {
        sheet->TextPW()->setText(first);
        sheet->TextPW1()->setText(second);
    }

    static bool verifies(const QString& password) { return core::verifyMasterPassword(password); }
};

const QString kTooShort = QStringLiteral("Password too short.\n\nChoose a better and more secure password.");
const QString kNoMatch = QStringLiteral("Passwords do not match.\n\nPlease enter the same password twice.");

} // namespace

TEST_F(ChangePassword, EntriesAreCheckedForLengthFirstThenForEquality) {
    struct Case {
        const char* label;
        QString first;
        QString second;
        QString message; // empty: accepted
        bool kept;
    };
    const Case cases[] = {
        {"both empty", "", "", kTooShort, true},
        {"four equal", "abcd", "abcd", kTooShort, true},
        {"five and four", "abcde", "abcd", kTooShort, true},
        {"two characters made of four UTF-16 units", QStringLiteral("ab\U0001F512\U0001F512"),
         QStringLiteral("ab\U0001F512\U0001F512"), kTooShort, true},
        {"a short first entry, the second not typed", "abcd", "", kTooShort, true},
        {"a good first entry, the second not typed", "abcdef", "", kNoMatch, false},
        {"letter case", "Abcdef", "abcdef", kNoMatch, false},
        {"trailing blank", "abcdef", "abcdef ", kNoMatch, false},
        {"five accented letters", QStringLiteral("\u00e9\u00e8\u00ea\u00eb\u00e0"),
         QStringLiteral("\u00e9\u00e8\u00ea\u00eb\u00e0"), QString(), false},
        {"five blanks", "     ", "     ", QString(), false},
    };
    MainWindow* window = startConfigured(false);
    for (const Case& c : cases) {
        ChangePasswordSheet* sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr) << c.label;
        fill(sheet, c.first, c.second);
        MessageAnswers messages;
        QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts.isEmpty()) << c.label;
            EXPECT_TRUE(verifies(c.first)) << c.label;
            EXPECT_TRUE(waitFor([] { return ChangePasswordSheet::existingInstance() == nullptr; })) << c.label;
            ASSERT_TRUE(core::setMasterPassword(QString::fromLatin1(kPassword)));
            continue;
        }
        EXPECT_EQ(messages.texts, QStringList{c.message}) << c.label;
        EXPECT_TRUE(verifies(QString::fromLatin1(kPassword))) << c.label;
        EXPECT_EQ(sheet->TextPW()->text(), c.kept ? c.first : QString()) << c.label;
        EXPECT_EQ(sheet->TextPW1()->text(), c.kept ? c.second : QString()) << c.label;
        QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([] { return ChangePasswordSheet::existingInstance() == nullptr; })) << c.label;
    }
}

TEST_F(ChangePassword, OneReturnConfirmsOnceFromEitherField) {
    MainWindow* window = startConfigured(false);
    ChangePasswordSheet* sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    MessageAnswers messages;
    fill(sheet, QStringLiteral("abc"), QStringLiteral("abc"));
    QTest::keyClick(sheet->TextPW1(), Qt::Key_Return);
    EXPECT_EQ(messages.texts.size(), 1);
    QTest::keyClick(sheet->TextPW1(), Qt::Key_Enter);
    EXPECT_EQ(messages.texts.size(), 2);
    QTest::keyClick(sheet->TextPW(), Qt::Key_Return);
    EXPECT_EQ(messages.texts.size(), 3);
    QTest::keyClick(sheet->TextPW(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ChangePassword, TheNewPasswordHoldsAfterARestart) {
    MainWindow* window = startConfigured(false);
    ChangePasswordSheet* sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    fill(sheet, QStringLiteral("n\u00e9wpass"), QStringLiteral("n\u00e9wpass"));
    QTest::keyClick(sheet->TextPW1(), Qt::Key_Return);
    restart();
    startedWindow();
    EXPECT_EQ(FirstRunWindow::existingInstance(), nullptr);
    EXPECT_TRUE(verifies(QStringLiteral("n\u00e9wpass")));
    EXPECT_FALSE(verifies(QString::fromLatin1(kPassword)));
}

TEST_F(ChangePassword, CancelChangesNothing) {
    MainWindow* window = startConfigured(false);
    const QByteArray before = [] {
        QFile file(DataFile::path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ChangePasswordSheet* sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    fill(sheet, QStringLiteral("another1"), QStringLiteral("another1"));
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([] { return ChangePasswordSheet::existingInstance() == nullptr; }));
    EXPECT_TRUE(verifies(QString::fromLatin1(kPassword)));
    QFile file(DataFile::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->TextPW()->text().isEmpty());
    EXPECT_TRUE(sheet->TextPW1()->text().isEmpty());
}

TEST_F(ChangePassword, AFailedSaveKeepsTheEarlierPassword) {
    MainWindow* window = startConfigured(false);
    // A folder where the data file should be: nothing can replace it.
    ASSERT_TRUE(QFile::remove(DataFile::path()));
    ASSERT_TRUE(QDir().mkpath(DataFile::path() + QStringLiteral("/keep")));
    ChangePasswordSheet* sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    fill(sheet, QStringLiteral("another1"), QStringLiteral("another1"));
    MessageAnswers messages;
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.constFirst().startsWith(QStringLiteral("The new password could not be saved.")));
    EXPECT_TRUE(verifies(QString::fromLatin1(kPassword)));
    EXPECT_FALSE(verifies(QStringLiteral("another1")));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ChangePassword, TheLinkOpensNothingWhileTheSettingsAreLocked) {
    MainWindow* window = startConfigured(false);
    window->LabelChangePW()->setEnabled(false);
    QTest::mouseClick(window->LabelChangePW(), Qt::LeftButton);
    EXPECT_EQ(ChangePasswordSheet::existingInstance(), nullptr);
}

// The sheet has no label: the hints are all that says which entry is which.
// "Change Password" is a link to a screen reader, whose press opens the sheet; the sheet's two buttons stand
// apart, and Return on Cancel cancels.
TEST_F(ChangePassword, TheLinkIsALinkAndTheSheetsButtonsStandApart) {
    MainWindow* window = startConfigured(false);
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(window->LabelChangePW());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), Translations::t_ChangePassword());
    ASSERT_NE(link->actionInterface(), nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ChangePasswordSheet* sheet = ChangePasswordSheet::existingInstance();
    ASSERT_TRUE(sheet != nullptr && sheet->isVisible());

    const QRect cancel = sheet->PushButton2()->geometry();
    const QRect ok = sheet->PushButton1()->geometry();
    EXPECT_GE(ok.left() - cancel.right(), 4);
    EXPECT_EQ(cancel.top(), ok.top());

    fill(sheet, QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    sheet->activateWindow();
    sheet->PushButton2()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([sheet] { return sheet->PushButton2()->hasFocus(); }));
    QTest::keyClick(sheet->PushButton2(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([] { return ChangePasswordSheet::existingInstance() == nullptr; }));
    EXPECT_TRUE(verifies(QString::fromLatin1(kPassword)));
}

// Both sheets bear the program's title; a screen reader tells them apart by their names, which say what
// each asks for.
TEST_F(ChangePassword, TheSheetAndTheGateAreNamedApart) {
    ChangePasswordSheet* sheet = openSheet(startConfigured(false));
    ASSERT_NE(sheet, nullptr);
    SettingsGateSheet* gate = SettingsGateSheet::instance();
    const QString sheetName = QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name);
    const QString gateName = QAccessible::queryAccessibleInterface(gate)->text(QAccessible::Name);
    EXPECT_EQ(sheetName, Translations::t_ChangePassword());
    EXPECT_EQ(gateName, Translations::t_EnterPassword());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Sentrel!"));
    EXPECT_EQ(gate->windowTitle(), QStringLiteral("Sentrel!"));
    gate->close();
    sheet->close();
    EXPECT_TRUE(waitFor([] { return SettingsGateSheet::existingInstance() == nullptr; }));
}

TEST_F(ChangePassword, EmptyEntriesKeepTheirHintWhileFocused) {
    ChangePasswordSheet* sheet = openSheet(startConfigured(false));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(hintShownWhileFocused(sheet->TextPW()));
    EXPECT_TRUE(hintShownWhileFocused(sheet->TextPW1()));
}

// Keyboard only: the link opens the sheet, Tab goes through it as it reads, and each field has a name.
TEST_F(ChangePassword, TheKeyboardOpensAndWalksTheSheet) {
    MainWindow* window = startConfigured(false);
    QLabel* link = window->LabelChangePW();
    link->setFocus();
    ASSERT_TRUE(waitFor([link] { return link->hasFocus(); }));
    QTest::keyClick(link, Qt::Key_Return);
    ChangePasswordSheet* sheet = ChangePasswordSheet::existingInstance();
    ASSERT_TRUE(sheet != nullptr && sheet->isVisible());
    ASSERT_TRUE(waitFor([sheet] { return sheet->TextPW()->hasFocus(); }));

    const QList<QWidget*> order = {sheet->TextPW(), sheet->TextPW1(), sheet->PushButton2(), sheet->PushButton1()};
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "step " << i;
    }
    for (QLineEdit* field : {sheet->TextPW(), sheet->TextPW1()}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::EditableText);
        EXPECT_EQ(face->text(QAccessible::Name), field->placeholderText());
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
    }
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
}
