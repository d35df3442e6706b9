// The first-run window that sets the master password.
#include "access_fixture.h"

#include "core/DataFile.h"
#include "core/SettingsFile.h"
#include "core/Translations.h"
#include "support/StartedWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

const QString kConfirmation = QStringLiteral(
    "Make sure you do not forget your password!\n\nThere is no way to retrieve it later.\n\nOnly click YES if you "
    "want to proceed.");

class FirstRunWindowTest : public AccessTest {
protected:
    FirstRunWindow* start() {
        startedWindow();
        FirstRunWindow* setup = FirstRunWindow::existingInstance();
        EXPECT_TRUE(setup != nullptr && setup->isVisible());
        return setup;
    }

    static void fill(FirstRunWindow* setup, const QString& first, const QString& second) {
        setup->TextField1()->setText(first);
        setup->TextField2()->setText(second);
    }

    static bool written() { return QFile::exists(DataFile::path()) || QFile::exists(SettingsFile::path()); }
};

QString message(const QString& first, const QString& second) {
    return first + QStringLiteral("\n\n") + second;
}

} // namespace

TEST_F(FirstRunWindowTest, HoldsTheWholeProgramUntilDone) {
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(setup->windowTitle(), QStringLiteral("Sentrel Setup"));
    EXPECT_EQ(setup->TextField1()->placeholderText(), Translations::t_Password());
    EXPECT_EQ(setup->TextField2()->placeholderText(), Translations::t_PasswordAgain());
    EXPECT_FALSE(core::hasMasterPassword());
}

TEST_F(FirstRunWindowTest, WrongEntriesGetTheirMessageAndKeepTheirText) {
    const QString tooShort =
        message(QStringLiteral("Password too short."), QStringLiteral("Choose a better and more secure password."));
    const QString noMatch = message(Translations::t_Passwordsnotmatch(), Translations::t_samepasswordtwice());
    struct Case {
        const char* label;
        QString first;
        QString second;
        QString expected;
    };
    const Case cases[] = {
        {"both empty", "", "", message(Translations::t_Nopasswordentered(), Translations::t_Pleaseenterpassword())},
        {"second empty", "abcdef", "",
         message(Translations::t_Nopasswordentered1(), Translations::t_Pleaseenterpassword())},
        {"four equal", "abcd", "abcd", tooShort},
        {"five and four", "abcde", "abcd", tooShort},
        {"letter case", "abcdef", "abcdeF", noMatch},
        {"trailing blank", "abcdef", "abcdef ", noMatch},
    };
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    MessageAnswers messages;
    for (const Case& c : cases) {
        fill(setup, c.first, c.second);
        messages.texts.clear();
        QTest::mouseClick(setup->PushButton2(), Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{c.expected}) << c.label;
        EXPECT_EQ(setup->TextField1()->text(), c.first) << c.label;
        EXPECT_EQ(setup->TextField2()->text(), c.second) << c.label;
    }
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(core::hasMasterPassword());
    EXPECT_FALSE(written());
}

TEST_F(FirstRunWindowTest, ReturnPressesNextStepOnceAndEscapeNothing) {
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    MessageAnswers messages;
    QTest::keyClick(setup->TextField1(), Qt::Key_Escape);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(setup->isVisible());
    QTest::keyClick(setup->TextField2(), Qt::Key_Return);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(FirstRunWindowTest, NoLeavesEverythingAsItWasAndYesSetsAndSaves) {
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    const QString password = QStringLiteral("\u00e9\u00e8\u00ea\u00eb\u00e0");
    fill(setup, password, password);
    MessageAnswers messages(QMessageBox::No);
    QTest::mouseClick(setup->PushButton2(), Qt::LeftButton);
    ASSERT_EQ(messages.texts, QStringList{kConfirmation});
    EXPECT_EQ(messages.buttons.constFirst(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(core::hasMasterPassword());
    EXPECT_FALSE(written());
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->TextField1()->text(), password);

    MainWindow* window = startedWindow();
    window->PagePanel()->setCurrentIndex(2);
    messages.answer = QMessageBox::Yes;
    QTest::mouseClick(setup->PushButton2(), Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(core::verifyMasterPassword(password));
    EXPECT_TRUE(QFile::exists(DataFile::path()));
    EXPECT_TRUE(QFile::exists(SettingsFile::path()));
    EXPECT_EQ(window->PagePanel()->currentIndex(), 0);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->contentSize().height(), MainWindow::kDesignHeight);
    const Qt::WindowFlags afterSetUp = window->windowFlags();
    EXPECT_TRUE(afterSetUp & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(afterSetUp & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(waitFor([] { return FirstRunWindow::existingInstance() == nullptr; }));

    restart();
    // The window's buttons are the same at every start, the first one's set-up included.
    EXPECT_EQ(startedWindow()->windowFlags(), afterSetUp);
    EXPECT_EQ(FirstRunWindow::existingInstance(), nullptr);
    EXPECT_TRUE(core::verifyMasterPassword(password));
}

TEST_F(FirstRunWindowTest, QuitSavesNothing) {
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    fill(setup, QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    {
        MessageAnswers messages(QMessageBox::No);
        QTest::mouseClick(setup->PushButton2(), Qt::LeftButton);
    }
    QTest::mouseClick(setup->PushButton6(), Qt::LeftButton);
    EXPECT_TRUE(startedWindow()->quitDemo);
    EXPECT_FALSE(written());

    restart();
    startedWindow();
    EXPECT_NE(FirstRunWindow::existingInstance(), nullptr);
}

// Tab runs as the window reads, the fields and then the buttons left to right; beside the welcome the window
// shows the program's own icon, a picture a screen reader knows by name.
TEST_F(FirstRunWindowTest, TabRunsAsTheWindowReadsBesideTheProgramsIcon) {
    FirstRunWindow* setup = start();
    ASSERT_NE(setup, nullptr);
    setup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup));
    setup->TextField1()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([setup] { return setup->TextField1()->hasFocus(); }));
    const QList<QWidget*> expected = {setup->TextField2(), setup->PushButton6(), setup->PushButton2(),
                                      setup->TextField1()};
    for (QWidget* next : expected) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    ASSERT_FALSE(setup->ImageWell1()->pixmap().isNull());
    const QImage icon = setup->ImageWell1()->pixmap().toImage();
    EXPECT_GT(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 0);
    EXPECT_EQ(setup->ImageWell1()->accessibleName(), QStringLiteral("Sentrel"));
}

TEST_F(FirstRunWindowTest, EmptyFieldsKeepTheirHintWhileFocused) {
    FirstRunWindow* setup = start();
    EXPECT_TRUE(hintShownWhileFocused(setup->TextField1()));
    EXPECT_TRUE(hintShownWhileFocused(setup->TextField2()));
}
