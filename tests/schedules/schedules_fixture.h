#pragma once

#include "mainwindow/store_fixture.h"

#include "core/ScheduleEntry.h"
#include "core/ProtectedList.h"
#include "mock/MockClock.h"
#include "core/ScheduleFile.h"
#include "core/ScheduleTest.h"
#include "core/ScheduleStore.h"
#include "schedules/ClockTimePicker.h"
#include "schedules/ScheduleEditorForm.h"
#include "schedules/StepperTimePicker.h"
#include "schedules/ScheduleEditor.h"
#include "widgets/lists/PlusMinusControl.h"

#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// The main window shown on its schedules page in a fresh home, at a known moment.
class SchedulesTest : public StoreTest {
protected:
    static constexpr int kRowHeight = 50;

    void SetUp() override {
        StoreTest::SetUp();
        MockClock::install(QDateTime(QDate(2026, 3, 10), QTime(9, 30))); // a Tuesday
        window->PagePanel()->setCurrentIndex(1);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Protects applications known by their process names and display names alone.
    static void protectByName(const QStringList& names, const QStringList& displayNames) {
        QList<ProtectedList::Entry> entries;
        for (qsizetype i = 0; i < names.size(); ++i) {
            entries.append({names.at(i), {}, displayNames.value(i), {}});
        }
        ProtectedList::shared().setEntries(entries);
    }

    void TearDown() override {
        delete ScheduleEditor::existingInstance();
        window->hide();
        StoreTest::TearDown();
    }

    static std::shared_ptr<ScheduleEntry> entry(const QString& app, const QString& bundle, bool enabled, qint64 day,
                                                QTime start, QTime end) {
        auto e = std::make_shared<ScheduleEntry>();
        e->lockedapp = app;
        e->lockedappbundle = bundle;
        e->Enabled = enabled;
        e->day = day;
        e->HourStart = QDateTime(QDate(2026, 3, 10), start);
        e->HourEnd = QDateTime(QDate(2026, 3, 10), end);
        return e;
    }

    // Puts the schedules in memory, in the rows and in the file, as a running program has them.
    void haveSchedules(std::vector<std::shared_ptr<ScheduleEntry>> entries) {
        GlobalProperties::ScheduleList = std::move(entries);
        core::fillListbox();
        ASSERT_TRUE(core::save_chedulesdatabase());
    }

    Listbox* list() const { return window->ListboxDatum(); }

    // A click at x in the middle of a row, the way the user clicks it.
    void clickRow(int row, int x) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(x, row * kRowHeight + kRowHeight / 2));
    }

    // The x of a click on a row's edit icon.
    int editX() const { return list()->viewport()->width() - 10; }

    // Runs `act` on the editor from inside its modal loop, once it is shown.
    static void whenEditorShown(std::function<void(ScheduleEditor*)> act) {
        QTimer::singleShot(0, [act] {
            ScheduleEditor* editor = ScheduleEditor::existingInstance();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->isVisible());
            act(editor);
        });
    }

    static QByteArray schedulesFile() { return readFile(ScheduleFile::path()); }

    // The file holds exactly what is in memory, in the store's format.
    static void expectFileMatchesMemory() {
        EXPECT_EQ(schedulesFile(), ScheduleFile::format(GlobalProperties::ScheduleList));
    }
};
