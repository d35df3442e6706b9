#include "lock_window_fixture.h"
#include "support/AccessibilityEvents.h"

#include "core/Translations.h"
#include "core/ProtectedList.h"
#include "protection/LockFingerprintRequest.h"
#include "support/InstalledEntries.h"
#include "protection/ProtectionProperties.h"

#include <QAccessible>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

// Pixels a canvas draws at least half opaque in a light colour: the hint text, never the faint pill.
int lightPixels(QWidget* canvas) {
    QImage image(canvas->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags()); // without the window's background
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.alpha() > 128 && pixel.lightness() > 150 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST_F(LockWindowTest, IsCreatedHiddenAsAFramelessPanelAThirdDownTheScreen) {
    EXPECT_FALSE(lockWindow->isVisible());
    EXPECT_FALSE(GlobalProperties::PasswordWindowIsShown);
    EXPECT_EQ(lockWindow->size(), QSize(600, 171));
    EXPECT_TRUE(lockWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(lockWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(lockWindow->y(), screen.top() + screen.height() / 3);
}

TEST_F(LockWindowTest, EscCloseMarkAndAutoCloseTerminateTheLocksOwnProcessAndEndTheLock) {
    struct Ending {
        const char* name;
        std::function<void()> act;
    };
    const QList<Ending> endings = {
        {"Esc",
         [&] {
             press(Qt::Key_Escape);
         }},
        {"close mark",
         [&] {
             QTest::mouseClick(lockWindow->Canvas1(), Qt::LeftButton);
         }},
        {"auto-close",
         [&] {
             lockWindow->TimerClose_Action(lockWindow->TimerClose());
         }},
    };
    qint64 pid = 700;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        signals_->clear();
        const LockRecord lock{QStringLiteral("editor"), ++pid, QString()};
        GlobalProperties::currentblockedApp = lock.name;
        lockWindow->armAutoClose(lock);

        const bool stillUp = runWhileShown(lock, [&] {
            GlobalProperties::CurrentappID = 4242; // rewritten by other launches meanwhile
            ending.act();
        });

        EXPECT_FALSE(stillUp);
        EXPECT_EQ(signals_->calls(), (QList<Call>{{pid, Signal::Kill}}));
        EXPECT_FALSE(lockWindow->lock().has_value());
        EXPECT_TRUE(GlobalProperties::currentblockedApp.isEmpty());
        EXPECT_FALSE(lockWindow->TimerClose()->isActive());
        EXPECT_FALSE(GlobalProperties::PasswordWindowIsShown);
        EXPECT_TRUE(logRows().isEmpty());
        EXPECT_TRUE(GlobalProperties::unlockedApplications.isEmpty());
    }
}

TEST_F(LockWindowTest, AutoCloseOfAnUnshownLockEndsOnlyThatLocksFingerprintRequest) {
    const LockRecord lock{QStringLiteral("editor"), 700, QString()};
    auto ownRequest = std::make_shared<LockFingerprintRequest>();
    ownRequest->lock = lock;
    ProtectionProperties::lc = ownRequest;
    lockWindow->armAutoClose(lock);
    lockWindow->TimerClose_Action(lockWindow->TimerClose());
    EXPECT_EQ(signals_->calls(), (QList<Call>{{700, Signal::Kill}}));
    EXPECT_EQ(ProtectionProperties::lc, nullptr);

    auto otherRequest = std::make_shared<LockFingerprintRequest>();
    otherRequest->lock = {QStringLiteral("viewer"), 800, QString()};
    ProtectionProperties::lc = otherRequest;
    lockWindow->armAutoClose({QStringLiteral("editor"), 701, QString()});
    lockWindow->TimerClose_Action(lockWindow->TimerClose());
    EXPECT_EQ(ProtectionProperties::lc, otherRequest);
}

TEST_F(LockWindowTest, ActsForOneLockAtATime) {
    // An auto-close armed for a lock whose prompt is elsewhere never ends the lock shown next.
    lockWindow->armAutoClose({QStringLiteral("viewer"), 800, QString()});
    const bool stillUp = runWhileShown({QStringLiteral("editor"), 700, QString()}, [&] {
        EXPECT_FALSE(lockWindow->TimerClose()->isActive());
        EXPECT_FALSE(lockWindow->showModalFor({QStringLiteral("viewer"), 800, QString()}));
        EXPECT_FALSE(lockWindow->armAutoClose({QStringLiteral("viewer"), 800, QString()}));
        EXPECT_FALSE(lockWindow->TimerClose()->isActive());
        ASSERT_TRUE(lockWindow->lock().has_value());
        EXPECT_EQ(lockWindow->lock()->pid, 700);
        press(Qt::Key_Escape);
    });
    EXPECT_FALSE(stillUp);
    EXPECT_EQ(signals_->calls(), (QList<Call>{{700, Signal::Kill}}));
}

TEST_F(LockWindowTest, HidingResetsTheWindowForTheNextLockButQuittingClosesIt) {
    const bool stillUp = runWhileShown({QStringLiteral("editor"), 700, QString()}, [&] {
        type(QStringLiteral("abc"));
        lockWindow->armAutoClose({QStringLiteral("editor"), 700, QString()});
        EXPECT_TRUE(GlobalProperties::PasswordWindowIsShown);
        EXPECT_FALSE(lockWindow->Event_CancelClose(true)) << "a quitting program closes the window";
    });
    EXPECT_TRUE(stillUp);
    EXPECT_TRUE(lockWindow->EnterPassword()->text().isEmpty());
    EXPECT_FALSE(lockWindow->TimerClose()->isActive());
    EXPECT_FALSE(GlobalProperties::PasswordWindowIsShown);
}

TEST_F(LockWindowTest, PlaceholderHintShowsOnlyWhileTheFieldIsEmpty) {
    EXPECT_GT(lightPixels(lockWindow->Canvas2()), 0);
    lockWindow->EnterPassword()->setText(QStringLiteral("x"));
    EXPECT_EQ(lightPixels(lockWindow->Canvas2()), 0);
    lockWindow->EnterPassword()->clear();
}

TEST_F(LockWindowTest, TitleFallsBackToApplicationWhenNoNameIsKnown) {
    lockWindow->Canvas5()->grab();
    EXPECT_EQ(GlobalProperties::AppLabel, "Application");
}

TEST_F(LockWindowTest, IconOfTheLockedApplicationIsLoadedOnceAndDroppedAtHide) {
    const QString iconPath = homePath() + QStringLiteral("/editor.png");
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(iconPath));

    lockWindow->armAutoClose({QStringLiteral("editor"), 700, iconPath});
    const QImage drawn = lockWindow->Canvas4()->grab().toImage();
    EXPECT_FALSE(lockWindow->displayIcon.isNull());
    EXPECT_EQ(drawn.pixelColor(64, 64), QColor(Qt::red));

    lockWindow->Event_CancelClose(false);
    EXPECT_TRUE(lockWindow->displayIcon.isNull());
    QFile::remove(iconPath);

    for (const QString& path : {QString(), iconPath}) {
        lockWindow->armAutoClose({QStringLiteral("editor"), 700, path});
        lockWindow->Canvas4()->grab();
        EXPECT_TRUE(lockWindow->displayIcon.isNull()) << path.toStdString();
    }
}

TEST_F(LockWindowTest, WithoutACompositorTheWindowIsCutToTheBandAndTheIconsDrawnPixels) {
    // An icon whose left half is drawn and whose right half is see-through.
    const QString iconPath = homePath() + QStringLiteral("/editor.png");
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            picture.setPixelColor(x, y, Qt::red);
        }
    }
    ASSERT_TRUE(picture.save(iconPath));
    const LockRecord lock{QStringLiteral("editor"), 700, iconPath};

    chrome_->setCompositing(false);
    QRegion shape;
    runWhileShown(lock, [&] { shape = lockWindow->mask(); });
    EXPECT_TRUE(shape.contains(QPoint(300, 100)));  // the band
    EXPECT_TRUE(shape.contains(QPoint(20, 20)));    // the icon's drawn half, above the band
    EXPECT_FALSE(shape.contains(QPoint(100, 20)));  // the icon's see-through half
    EXPECT_FALSE(shape.contains(QPoint(590, 160))); // around the band
    EXPECT_FALSE(shape.contains(QPoint(300, 20)));

    // A compositor started since: the window is whole again and blends with the desktop.
    chrome_->setCompositing(true);
    runWhileShown(lock, [&] { shape = lockWindow->mask(); });
    EXPECT_TRUE(shape.isEmpty());
}

TEST_F(LockWindowTest, ScreenReadersGetANamedDialogAClosingButtonAndANamedField) {
    QString windowName;
    QAccessible::Role windowRole = QAccessible::NoRole;
    QString fieldName;
    QAccessibleInterface* closeMark = nullptr;
    const bool stillUp = runWhileShown({QStringLiteral("editor"), 700, QString()}, [&] {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(lockWindow);
        ASSERT_NE(window, nullptr);
        windowName = window->text(QAccessible::Name);
        windowRole = window->role();
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(lockWindow->EnterPassword());
        fieldName = field->text(QAccessible::Name);
        closeMark = QAccessible::queryAccessibleInterface(lockWindow->Canvas1());
        ASSERT_EQ(closeMark->role(), QAccessible::Button);
        EXPECT_FALSE(closeMark->text(QAccessible::Name).isEmpty());
        ASSERT_NE(closeMark->actionInterface(), nullptr);
        closeMark->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    EXPECT_EQ(windowRole, QAccessible::Dialog);
    EXPECT_EQ(windowName, QStringLiteral("editor ") + Translations::t_islocked());
    EXPECT_EQ(fieldName, Translations::t_EnterPassword());
    // Pressing it is the click on the close mark: the lock is refused.
    EXPECT_FALSE(stillUp);
    EXPECT_EQ(signals_->calls(), (QList<Call>{{700, Signal::Kill}}));
}

// The field is a password field to screen readers: what is typed into it never reaches them, not even in the
// notices of its edits, and a wrong password is told to them, not only shown by the shake.
TEST_F(LockWindowTest, AWrongPasswordIsToldAndWhatIsTypedNeverLeaves) {
    const AccessibilityEvents told;
    QLineEdit* field = lockWindow->EnterPassword();
    QLineEdit plain;
    QAccessible::State state;
    QString description;
    runWhileShown({QStringLiteral("editor"), 700, QString()}, [&] {
        lockWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
        // The notices Qt sends for edits of a line edit, with the text of the edit.
        QAccessibleTextInsertEvent inserted(field, 0, QStringLiteral("wrong"));
        AccessibilityEvents::deliver(&inserted);
        QAccessibleTextRemoveEvent removed(field, 4, QStringLiteral("g"));
        AccessibilityEvents::deliver(&removed);
        QAccessibleTextUpdateEvent updated(field, 0, QStringLiteral("wron"), QStringLiteral("own"));
        AccessibilityEvents::deliver(&updated);
        QAccessibleValueChangeEvent value(field, QStringLiteral("own"));
        AccessibilityEvents::deliver(&value);
        QAccessibleTextInsertEvent elsewhere(&plain, 0, QStringLiteral("word"));
        AccessibilityEvents::deliver(&elsewhere);

        type(QStringLiteral("wrong"));
        press(Qt::Key_Return);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(reader, nullptr);
        state = reader->state();
        description = reader->text(QAccessible::Description);
    });
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(state.passwordEdit);
    QString refused = Translations::t_passwordentryfailed();
    refused[0] = refused[0].toUpper();
    EXPECT_EQ(description, refused);

    ASSERT_EQ(told.events.size(), 5);
    const QList<int> lengths = {5, 1, 7, 3};
    for (int i = 0; i < 4; ++i) {
        const auto& event = told.events.at(i);
        EXPECT_EQ(event.object, field);
        EXPECT_EQ(event.text.size(), lengths.at(i)) << i; // as many characters as were typed
        for (const QChar typed : QStringLiteral("wrong")) {
            EXPECT_FALSE(event.text.contains(typed)) << i << ": " << event.text.toStdString();
        }
    }
    EXPECT_EQ(told.events.at(4).text, QStringLiteral("word")); // a field that shows its text tells it
}

// A launch is locked under the name and icon of its application's desktop entry, in the current language
// and as plain text, and its unlock is logged under that name; the lock road itself goes by the stored
// process name.
TEST_F(LockWindowTest, ShowsAndLogsTheLaunchAsItsDesktopEntryNamesIt) {
    InstalledEntries installed(homePath());
    const QString program = installed.program(QStringLiteral("editor"));
    const QByteArray icon = installed.picture(QStringLiteral("red.png"), Qt::red).toUtf8();
    installed.entry(QStringLiteral("editor.desktop"),
                    "Name=<b>Editor</b>\nName[de]=Bearbeiter\nExec=" + program.toUtf8() + "\nIcon=" + icon +
                        "\n\n[Desktop Action new]\nName=New Window\nExec=" + program.toUtf8() + " --new\n");
    ProtectedList::shared().setEntries(
        {{QStringLiteral("editor"), program, QStringLiteral("Bearbeiter"), {}}}); // stored under another language

    QString title;
    QImage drawnIcon;
    const bool stillUp = runWhileShown({QStringLiteral("editor"), 700, program}, [&] {
        title = lockWindow->accessibleName();
        drawnIcon = lockWindow->Canvas4()->grab().toImage();
        type(kMasterPassword);
        press(Qt::Key_Return);
    });

    EXPECT_FALSE(stillUp);
    EXPECT_EQ(title, QStringLiteral("<b>Editor</b> ") + Translations::t_islocked());
    EXPECT_EQ(drawnIcon.pixelColor(64, 64), QColor(Qt::red));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows().first().endsWith(QStringLiteral(" - Application \"<b>Editor</b>\" ") +
                                           Translations::t_launchedvalidpassword()));
    EXPECT_EQ(GlobalProperties::unlockedApplications, QStringLiteral("editor"));
}
