#include "schedules_fixture.h"

#include "core/ScheduleTest.h"
#include "schedules/ClockTimePicker.h"
#include "schedules/ScheduleEditorForm.h"
#include "schedules/StepperTimePicker.h"
#include "support/InstalledEntries.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class ScheduleEditorTest : public SchedulesTest {
protected:
    // Opens the editor on row `row` from its edit icon, lets `act` work in it, and returns once it closed.
    void edit(int row, std::function<void(ScheduleEditorForm*)> act) {
        bool shown = false;
        whenEditorShown([&](ScheduleEditor* editor) {
            shown = true;
            act(editor->EditorForm());
            // Still open unless Set was pressed: press it so the test never hangs in the modal loop.
            if (ScheduleEditor* still = ScheduleEditor::existingInstance(); still && still->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                still->EditorForm()->PushButton1()->click();
            }
        });
        clickRow(row, editX());
        EXPECT_TRUE(shown);
    }
};

TEST_F(ScheduleEditorTest, SetWritesDayApplicationAndTimesBack) {
    protectByName({QStringLiteral("gedit"), QStringLiteral("calc")},
                  {QStringLiteral("Text Editor"), QStringLiteral("Calculator")});
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0)),
                   entry("All Protected Apps", "", false, 0, QTime(12, 0), QTime(18, 0))});
    const auto edited = GlobalProperties::ScheduleList[1];

    edit(1, [](ScheduleEditorForm* c) {
        c->PopupMenuDay()->setCurrentIndex(3);
        c->PopupMenuApp()->setCurrentIndex(2);
        // The start from its field, the end on its clock face, as the user would.
        c->PickerStartTime()->setFocus();
        c->PickerStartTime()->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(c->PickerStartTime(), Qt::Key_Down); // 11:00
        c->PickerEndTimeClock()->setFocus();
        QTest::keyClick(c->PickerEndTimeClock(), Qt::Key_PageUp); // 19:00
        QTest::keyClick(c->PickerEndTimeClock(), Qt::Key_Up);     // 19:01
        QTest::keyClick(c->PushButton1(), Qt::Key_Return);        // Return presses Set
    });

    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 2u);
    EXPECT_EQ(GlobalProperties::ScheduleList[1], edited); // changed in place
    EXPECT_TRUE(edited->Enabled);
    EXPECT_EQ(edited->day, 3);
    EXPECT_EQ(edited->lockedapp, QStringLiteral("Calculator"));
    EXPECT_EQ(edited->lockedappbundle, QStringLiteral("calc"));
    EXPECT_EQ(edited->HourStart, QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    EXPECT_EQ(edited->HourEnd, QDateTime(QDate(2026, 3, 10), QTime(19, 1)));
    EXPECT_EQ(list()->ListCount(), 2);
    EXPECT_TRUE(list()->CellCheck(1, 0));
    expectFileMatchesMemory();
    EXPECT_TRUE(schedulesFile().contains("Entry1bundle=calc\nEntry1enabled=1\nEntry1day=3\nEntry1starthour=11\n"
                                         "Entry1startminute=0\nEntry1endhour=19\nEntry1endminute=1\n"));

    // Tuesday 11:30: the schedule lets the calculator run, and nothing else.
    MockClock::install(QDateTime(QDate(2026, 3, 10), QTime(11, 30)));
    GlobalProperties::ScheduleList[0]->Enabled = false;
    EXPECT_TRUE(core::checkDatums(QStringLiteral("calc")));
    EXPECT_FALSE(core::checkDatums(QStringLiteral("gedit")));
}

TEST_F(ScheduleEditorTest, TwinPickersStayInStepWithoutEchoes) {
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0))});
    edit(0, [](ScheduleEditorForm* c) {
        QSignalSpy startClock(c->PickerStartTimeClock(), &ClockTimePicker::Action);
        QSignalSpy startField(c->PickerStartTime(), &StepperTimePicker::Action);
        QSignalSpy endClock(c->PickerEndTimeClock(), &ClockTimePicker::Action);
        QSignalSpy endField(c->PickerEndTime(), &StepperTimePicker::Action);

        c->PickerStartTime()->setFocus();
        c->PickerStartTime()->setCurrentSection(QDateTimeEdit::MinuteSection);
        QTest::keyClick(c->PickerStartTime(), Qt::Key_Up);
        EXPECT_EQ(c->StartTimeClock->dateValue().time(), QTime(12, 1));
        EXPECT_EQ(startField.size(), 1);
        EXPECT_EQ(startClock.size(), 0);
        EXPECT_EQ(c->EndTimeClock->dateValue().time(), QTime(18, 0));
        EXPECT_EQ(c->EndTimeSelector->dateValue().time(), QTime(18, 0));

        // A drag of the end clock's minute hand to the three o'clock mark.
        ClockTimePicker* clock = c->PickerEndTimeClock();
        const QPoint centre = clock->rect().center();
        QTest::mousePress(clock, Qt::LeftButton, {}, centre + QPoint(0, -50));
        QTest::mouseMove(clock, centre + QPoint(50, 0));
        QTest::mouseRelease(clock, Qt::LeftButton, {}, centre + QPoint(50, 0));
        EXPECT_EQ(c->EndTimeClock->dateValue().time(), QTime(18, 15));
        EXPECT_EQ(c->EndTimeSelector->dateValue().time(), QTime(18, 15));
        EXPECT_EQ(endField.size(), 0);
        EXPECT_GE(endClock.size(), 1);
        EXPECT_EQ(c->StartTimeSelector->dateValue().time(), QTime(12, 1));
        EXPECT_EQ(startClock.size(), 0);
        c->PushButton1()->click();
    });
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->HourStart.time(), QTime(12, 1));
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->HourEnd.time(), QTime(18, 15));
}

TEST_F(ScheduleEditorTest, SetIsTheOnlyWayOut) {
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0))});
    edit(0, [this](ScheduleEditorForm* c) {
        QWidget* editor = c->window();
        EXPECT_FALSE(editor->windowFlags() & Qt::WindowCloseButtonHint);
        // Named for what it does: a screen reader and the window list read the title.
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit Schedule"));
        EXPECT_EQ(editor->parentWidget(), window); // over the main window, which window managers keep it with
        EXPECT_EQ(editor->size(), QSize(386, 300));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(editor->close());
        EXPECT_TRUE(editor->isVisible());
        // The main window cannot be used meanwhile.
        EXPECT_EQ(QApplication::activeModalWidget(), editor);
        c->PushButton1()->click();
    });
}

// An end before its start is kept as chosen; the schedule test then never lets anything through.
TEST_F(ScheduleEditorTest, EndBeforeStartIsStoredAsChosen) {
    haveSchedules({entry("All Protected Apps", "", false, 0, QTime(12, 0), QTime(18, 0))});
    edit(0, [](ScheduleEditorForm* c) {
        c->PickerEndTime()->setFocus();
        c->PickerEndTime()->setCurrentSection(QDateTimeEdit::HourSection);
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(c->PickerEndTime(), Qt::Key_Down); // 08:00
        }
        c->PushButton1()->click();
    });
    const ScheduleEntry& e = *GlobalProperties::ScheduleList[0];
    EXPECT_EQ(e.HourStart.time(), QTime(12, 0));
    EXPECT_EQ(e.HourEnd.time(), QTime(8, 0));
    EXPECT_TRUE(e.Enabled);
    EXPECT_TRUE(schedulesFile().contains("Entry0endhour=8\n"));
    for (QTime now : {QTime(7, 0), QTime(10, 0), QTime(13, 0), QTime(23, 0)}) {
        MockClock::install(QDateTime(QDate(2026, 3, 10), now));
        EXPECT_FALSE(core::checkDatums(QStringLiteral("anything"))) << now.toString().toStdString();
    }
}

// A schedule keeps the one application it was made for, also once that application is no longer
// protected (offered under a label that says so) or shows another name now: Set never widens it.
TEST_F(ScheduleEditorTest, AScheduleKeepsItsApplication) {
    struct Case {
        const char* name;
        QStringList protectedNames;
        QStringList displayNames;
        QString rows;
        QString written;
    };
    const Case cases[] = {
        {"removed",
         {"gedit"},
         {"Text Editor"},
         "All Protected Apps|Text Editor|Calculator (no longer protected)",
         "Calculator"},
        {"renamed",
         {"gedit", "calc"},
         {"Text Editor", "Calculator Pro"},
         "All Protected Apps|Text Editor|Calculator Pro",
         "Calculator Pro"},
    };
    for (const Case& c : cases) {
        protectByName(c.protectedNames, c.displayNames);
        haveSchedules({entry("Calculator", "calc", true, 5, QTime(12, 0), QTime(18, 0))});
        edit(0, [&](ScheduleEditorForm* editor) {
            QStringList rows;
            for (int row = 0; row < editor->PopupMenuApp()->count(); ++row) {
                rows << editor->PopupMenuApp()->itemText(row);
            }
            EXPECT_EQ(rows.join(QLatin1Char('|')), c.rows) << c.name;
            EXPECT_EQ(editor->PopupMenuApp()->currentIndex(), 2) << c.name;
            editor->PushButton1()->click();
        });
        const ScheduleEntry& e = *GlobalProperties::ScheduleList[0];
        EXPECT_EQ(e.lockedapp, c.written) << c.name;
        EXPECT_EQ(e.lockedappbundle, QStringLiteral("calc")) << c.name;
        EXPECT_EQ(e.day, 5) << c.name;
        expectFileMatchesMemory();
        // Thursday 13:00: the schedule lets the calculator run, and nothing else.
        MockClock::install(QDateTime(QDate(2026, 3, 12), QTime(13, 0)));
        EXPECT_TRUE(core::checkDatums(QStringLiteral("calc"))) << c.name;
        EXPECT_FALSE(core::checkDatums(QStringLiteral("gedit"))) << c.name;
    }
}

TEST_F(ScheduleEditorTest, ADayOutsideTheRowsIsKept) {
    haveSchedules({entry("All Protected Apps", "", true, 9, QTime(12, 0), QTime(18, 0))});
    edit(0, [](ScheduleEditorForm* c) {
        EXPECT_EQ(c->PopupMenuDay()->currentIndex(), -1);
        c->PushButton1()->click();
    });
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->day, 9);
}

} // namespace

// Keyboard and screen reader: Tab runs as the editor reads, every field has its label's name, and the
// painted clock faces are dials that tell their time.
TEST(ScheduleEditorAccess, FieldsAreNamedAndTabbedInReadingOrder) {
    QWidget window;
    auto* editor = new ScheduleEditorForm(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->setStart(QDateTime(QDate(2026, 1, 5), QTime(9, 30)));

    const QList<QWidget*> order = {editor->PopupMenuApp(),    editor->PopupMenuDay(),
                                   editor->PickerStartTime(), editor->PickerStartTimeClock(),
                                   editor->PickerEndTime(),   editor->PickerEndTimeClock(),
                                   editor->PushButton1()};
    editor->PopupMenuApp()->setFocus();
    for (qsizetype i = 1; i < order.size(); ++i) {
        // A time field steps from hours to minutes before Tab leaves it.
        for (int press = 0; press < 3 && QApplication::focusWidget() == order[i - 1]; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }

    const struct {
        QWidget* field;
        QLabel* label;
    } named[] = {{editor->PickerStartTime(), editor->Label1()},
                 {editor->PickerEndTime(), editor->Label2()},
                 {editor->PickerStartTimeClock(), editor->Label1()},
                 {editor->PickerEndTimeClock(), editor->Label2()}};
    for (const auto& [field, label] : named) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), label->text()) << field->objectName().toStdString();
    }
    // On Linux a combo box's name is its row; its label reaches the reader as a "labelled by" relation.
    for (const auto& [combo, label] : {std::pair<QWidget*, QLabel*>{editor->PopupMenuApp(), editor->Label4()},
                                       {editor->PopupMenuDay(), editor->Label3()}}) {
        const auto relations = QAccessible::queryAccessibleInterface(combo)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << combo->objectName().toStdString();
        EXPECT_EQ(relations.first().first->text(QAccessible::Name), label->text());
    }
    QAccessibleInterface* clock = QAccessible::queryAccessibleInterface(editor->PickerStartTimeClock());
    EXPECT_EQ(clock->role(), QAccessible::Dial);
    EXPECT_EQ(clock->text(QAccessible::Value), QTime(9, 30).toString(StepperTimePicker::hourMinuteFormat()));
    editor->PickerStartTimeClock()->setFocus();
    QTest::keyClick(editor->PickerStartTimeClock(), Qt::Key_Up);
    EXPECT_EQ(clock->text(QAccessible::Value), QTime(9, 31).toString(StepperTimePicker::hourMinuteFormat()));

    // As numbers (what a screen reader's value reads): the minutes since midnight, for the dials and the time
    // fields alike, which Qt's own reading takes for 0.
    editor->setEnd(QDateTime(QDate(2026, 1, 5), QTime(18, 5)));
    const struct {
        QWidget* control;
        int minutes;
    } values[] = {{editor->PickerStartTimeClock(), 9 * 60 + 31},
                  {editor->PickerStartTime(), 9 * 60 + 31},
                  {editor->PickerEndTimeClock(), 18 * 60 + 5},
                  {editor->PickerEndTime(), 18 * 60 + 5}};
    for (const auto& [control, minutes] : values) {
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(control)->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), minutes);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 24 * 60 - 1);
    }
    // A reader that sets a value sets the time, as the user would.
    QAccessible::queryAccessibleInterface(editor->PickerEndTime())->valueInterface()->setCurrentValue(20 * 60);
    EXPECT_EQ(editor->PickerEndTime()->time(), QTime(20, 0));
    EXPECT_EQ(editor->PickerEndTimeClock()->dateValue().time(), QTime(20, 0));
}

// Set is the default button, which the style draws outlined already: its focus must still be seen.
TEST(ScheduleEditorAccess, TheFocusOnSetIsSeen) {
    QWidget window;
    auto* editor = new ScheduleEditorForm(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPushButton* set = editor->PushButton1();
    editor->PopupMenuApp()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->PopupMenuApp()->hasFocus(); }));
    const QImage unfocused = window.grab(set->geometry()).toImage();
    set->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([set] { return set->hasFocus(); }));
    const QImage focused = window.grab(set->geometry()).toImage();
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const QColor a = focused.pixelColor(x, y);
            const QColor b = unfocused.pixelColor(x, y);
            changed +=
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
        }
    }
    // A ring round the button, not a pixel or two.
    EXPECT_GE(changed, set->width() + set->height());
}

// The pop-up names each application as its desktop entry does now; the schedule goes by the stored name.
TEST_F(ScheduleEditorTest, ThePopUpNamesApplicationsAsTheirEntriesDo) {
    InstalledEntries installed(QDir::homePath());
    const QString editor = installed.program(QStringLiteral("editor"));
    installed.entry(QStringLiteral("editor.desktop"),
                    "Name=Editor\nName[de]=Bearbeiter\nExec=" + editor.toUtf8() + "\n");
    ProtectedList::shared().setEntries(
        {{QStringLiteral("editor"), editor, QStringLiteral("Bearbeiter"), {}}}); // added under another language
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0))});

    edit(0, [](ScheduleEditorForm* c) {
        EXPECT_EQ(c->PopupMenuApp()->itemText(1), QStringLiteral("Editor"));
        c->PopupMenuApp()->setCurrentIndex(1);
        c->PushButton1()->click();
    });
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->lockedapp, QStringLiteral("Editor"));
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->lockedappbundle, QStringLiteral("editor"));
}
