#pragma once

#include "access/FirstRunWindow.h"
#include "core/GlobalProperties.h"
#include "core/DataStore.h"
#include "core/MasterPassword.h"
#include "core/SettingsStore.h"
#include "core/Settings.h"
#include "mainwindow/MainWindow.h"
#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "mock/FakeDesktop.h"
#include "support/ShortIntervals.h"
#include "support/StartedWindow.h"
#include "support/TempHome.h"
#include "app/SharedState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Answers every message box that comes up while it lives, and keeps the texts in the order they came.
class MessageAnswers {
public:
    explicit MessageAnswers(QMessageBox::StandardButton button = QMessageBox::Ok) : answer(button) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBoxes(); });
        m_timer.start(5);
    }

    QStringList texts;
    QList<QMessageBox::StandardButtons> buttons;
    QMessageBox::StandardButton answer;

private:
    void answerOpenBoxes() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) {
                continue;
            }
            texts << box->text();
            buttons << box->standardButtons();
            QAbstractButton* button = box->button(answer);
            (button != nullptr ? button : box->buttons().constFirst())->click();
        }
    }

    QTimer m_timer;
};

// A running main window with fake tray item and hot key, in a fresh home folder; the gate and the waits of
// the ways in are short.
class AccessTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret1";

    void SetUp() override {
        SharedState::resetAll();
        if (!m_fakeDesktop) {
            return;
        }
        m_record = platform::fake::installFakeDesktop();
    }

    void TearDown() override {
        restart();
        platform::Services::reset();
    }

    // Ends the window and the shared state as quitting the program would.
    static void restart() {
        delete FirstRunWindow::existingInstance();
        delete MainWindow::existingInstance();
        SharedState::resetAll();
    }

    // A user who went through the first run with kPassword; the program starts again with protection
    // on or off and start-up complete.
    MainWindow* startConfigured(bool protection, bool hideStatusMenu = false) {
        startedWindow();
        delete FirstRunWindow::existingInstance();
        EXPECT_TRUE(core::setMasterPassword(QString::fromLatin1(kPassword)));
        EXPECT_TRUE(core::Save_Data());
        GlobalProperties::protectionEnabled = protection;
        {
            // The stored option, not the user's click: the click also swaps the tray item and the hot key
            // and warns in a message box, which would sit over the tray.
            const QSignalBlocker blocker(startedWindow()->PrefStatusMenu());
            Settings::shared().setOption(Settings::Option::StatusMenu, hideStatusMenu);
        }
        EXPECT_TRUE(core::Save_Prefs());
        restart();
        MainWindow* window = startedWindow();
        GlobalProperties::LockIsRunning = true;
        return window;
    }

    static bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
        return QTest::qWaitFor(condition, ms);
    }

    // Gives the empty `field` the keyboard focus and tells whether its hint is drawn then: more columns
    // inside its frame differ from its background than a text cursor takes.
    static bool hintShownWhileFocused(QLineEdit* field) {
        field->clear();
        field->window()->activateWindow();
        field->setFocus(Qt::TabFocusReason);
        if (!waitFor([field] { return field->hasFocus(); }, 5000)) {
            return false;
        }
        const QImage image = field->grab().toImage();
        const QColor background = image.pixelColor(5, field->height() / 2); // clear of the centred cursor
        int columns = 0;
        for (int x = 4; x < image.width() - 4; ++x) {
            for (int y = 4; y < image.height() - 4; ++y) {
                if (image.pixelColor(x, y) != background) {
                    ++columns;
                    break;
                }
            }
        }
        return columns > 10;
    }

    TempHome m_home;
    ShortIntervals m_intervals;
    // Tests of the real tray item and hot key turn the doubles off.
    bool m_fakeDesktop = true;
    std::shared_ptr<platform::fake::DesktopRecord> m_record;
};
