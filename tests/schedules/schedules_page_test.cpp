#include "schedules_fixture.h"

#include "widgets/Canvas.h"
#include "core/ScheduleStore.h"
#include "schedules/ScheduleEditorForm.h"
#include "core/Translations.h"
#include "access/FirstRunWindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class SchedulesPage : public SchedulesTest {};

TEST_F(SchedulesPage, PlusAddsTheDefaultScheduleAndSavesIt) {
    QTest::mouseClick(window->PlusMinusControl2()->CanvasPlus(), Qt::LeftButton);

    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    const ScheduleEntry& e = *GlobalProperties::ScheduleList[0];
    EXPECT_TRUE(e.Enabled);
    EXPECT_EQ(e.day, 0);
    EXPECT_EQ(e.lockedapp, QStringLiteral("All Protected Apps"));
    EXPECT_EQ(e.lockedappbundle, QString());
    EXPECT_EQ(e.HourStart, QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    EXPECT_EQ(e.HourEnd, QDateTime(QDate(2026, 3, 10), QTime(18, 0)));
    ASSERT_EQ(list()->ListCount(), 1);
    EXPECT_TRUE(list()->CellCheck(0, 0));
    EXPECT_EQ(schedulesFile(), QByteArray("CheduleEntries=0\nEntry0app=All Protected Apps\nEntry0bundle=\n"
                                          "Entry0enabled=1\nEntry0day=0\nEntry0starthour=12\nEntry0startminute=0\n"
                                          "Entry0endhour=18\nEntry0endminute=0\n"));
    // Switched on from the start, for every protected application.
    MockClock::install(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 1)));
    EXPECT_TRUE(core::checkDatums(QStringLiteral("anything")));
}

TEST_F(SchedulesPage, MinusRemovesOnlyTheSelectedSchedule) {
    haveSchedules({entry("A", "a", true, 0, QTime(1, 0), QTime(2, 0)),
                   entry("B", "b", false, 2, QTime(3, 0), QTime(4, 0)),
                   entry("C", "c", true, 7, QTime(5, 0), QTime(6, 0))});
    const auto a = GlobalProperties::ScheduleList[0];
    const auto c = GlobalProperties::ScheduleList[2];
    PlusMinusControl* pair = window->PlusMinusControl2();
    EXPECT_FALSE(pair->minusEnabled());
    QTest::mouseClick(pair->CanvasMinus(), Qt::LeftButton); // nothing selected: nothing removed
    EXPECT_EQ(GlobalProperties::ScheduleList.size(), 3u);

    clickRow(1, 100);
    EXPECT_TRUE(pair->minusEnabled());
    QTest::mouseClick(pair->CanvasMinus(), Qt::LeftButton);

    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 2u);
    EXPECT_EQ(GlobalProperties::ScheduleList[0], a);
    EXPECT_EQ(GlobalProperties::ScheduleList[1], c);
    EXPECT_EQ(list()->ListCount(), 2);
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_FALSE(pair->minusEnabled());
    expectFileMatchesMemory();
}

TEST_F(SchedulesPage, ClickZonesOfARow) {
    haveSchedules(
        {entry("A", "a", true, 0, QTime(1, 0), QTime(2, 0)), entry("B", "b", false, 2, QTime(3, 0), QTime(4, 0))});
    ASSERT_EQ(list()->viewport()->width(), 417);
    const QByteArray before = schedulesFile();

    // x = 24 is in the check-box zone: switched and saved, and the row is selected by the same click.
    clickRow(1, 24);
    EXPECT_TRUE(GlobalProperties::ScheduleList[1]->Enabled);
    EXPECT_EQ(list()->ListIndex(), 1);
    expectFileMatchesMemory();
    EXPECT_NE(schedulesFile(), before);
    clickRow(1, 0);
    EXPECT_FALSE(GlobalProperties::ScheduleList[1]->Enabled);
    EXPECT_EQ(schedulesFile(), before);

    // x = 25 switches nothing but records the row; 387 still opens nothing.
    for (int x : {25, 387}) {
        GlobalProperties::rowValue = -1;
        clickRow(0, x);
        EXPECT_TRUE(GlobalProperties::ScheduleList[0]->Enabled) << x;
        EXPECT_EQ(GlobalProperties::rowValue, 0) << x;
        EXPECT_EQ(ScheduleEditor::existingInstance(), nullptr) << x;
    }

    // x = 388 opens the editor; the row is selected only once it has closed.
    bool opened = false;
    whenEditorShown([&](ScheduleEditor* editor) {
        opened = true;
        EXPECT_EQ(list()->ListIndex(), 0);
        EXPECT_TRUE(editor->isModal());
        editor->EditorForm()->PushButton1()->click();
    });
    clickRow(1, 388);
    EXPECT_TRUE(opened);
    EXPECT_EQ(GlobalProperties::rowValue, 1);
    EXPECT_EQ(list()->ListIndex(), 1);
}

TEST_F(SchedulesPage, EditIconOpensTheEditorFilledFromTheSchedule) {
    protectByName({QStringLiteral("gedit"), QStringLiteral("calc"), QStringLiteral("calc2")},
                  {QStringLiteral("Text Editor"), QStringLiteral("Calculator"), QStringLiteral("Calculator")});
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(1, 0), QTime(2, 0)),
                   entry("Calculator", "calc2", false, 3, QTime(9, 5), QTime(17, 30))});

    whenEditorShown([&](ScheduleEditor* editor) {
        ScheduleEditorForm* c = editor->EditorForm();
        QStringList rows;
        for (int i = 0; i < c->PopupMenuApp()->count(); ++i) {
            rows << c->PopupMenuApp()->itemText(i);
        }
        EXPECT_EQ(rows, QStringList({"All Protected Apps", "Text Editor", "Calculator", "Calculator"}));
        EXPECT_EQ(GlobalProperties::PopupMenuAppBundleArray, QStringList({"", "gedit", "calc", "calc2"}));
        EXPECT_EQ(c->PopupMenuApp()->currentIndex(), 3); // of two rows of that name, its program's
        EXPECT_EQ(c->PopupMenuDay()->currentIndex(), 3);
        EXPECT_EQ(c->StartTimeClock->dateValue(), QDateTime(QDate(2026, 3, 10), QTime(9, 5)));
        EXPECT_EQ(c->StartTimeSelector->dateValue(), QDateTime(QDate(2026, 3, 10), QTime(9, 5)));
        EXPECT_EQ(c->EndTimeClock->dateValue(), QDateTime(QDate(2026, 3, 10), QTime(17, 30)));
        EXPECT_EQ(c->EndTimeSelector->dateValue(), QDateTime(QDate(2026, 3, 10), QTime(17, 30)));
        c->PushButton1()->click();
    });
    clickRow(1, editX());

    // Set at once keeps the schedule, its application included, but switches it on.
    const ScheduleEntry& e = *GlobalProperties::ScheduleList[1];
    EXPECT_TRUE(e.Enabled);
    EXPECT_EQ(e.day, 3);
    EXPECT_EQ(e.lockedapp, QStringLiteral("Calculator"));
    EXPECT_EQ(e.lockedappbundle, QStringLiteral("calc2"));
    EXPECT_EQ(e.HourStart.time(), QTime(9, 5));
    EXPECT_EQ(e.HourEnd.time(), QTime(17, 30));
    EXPECT_TRUE(list()->CellCheck(1, 0));
    expectFileMatchesMemory();
    EXPECT_EQ(ScheduleEditor::existingInstance(), nullptr); // closed, not hidden
}

TEST_F(SchedulesPage, AFailedSaveIsShownAndUndone) {
    haveSchedules({entry("A", "a", false, 0, QTime(1, 0), QTime(2, 0))});
    const QByteArray saved = schedulesFile();
    // A folder where the file belongs: the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(ScheduleFile::path()));
    ASSERT_TRUE(QDir().mkdir(ScheduleFile::path()));

    clickRow(0, 10);
    EXPECT_FALSE(GlobalProperties::ScheduleList[0]->Enabled);
    EXPECT_EQ(takeMessages().size(), 1);

    QTest::mouseClick(window->PlusMinusControl2()->CanvasPlus(), Qt::LeftButton);
    EXPECT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    EXPECT_EQ(list()->ListCount(), 1);
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The schedules could not be saved.\n\n")))
        << messages[0].toStdString();

    const auto kept = GlobalProperties::ScheduleList[0];
    whenEditorShown([](ScheduleEditor* editor) {
        ScheduleEditorForm* c = editor->EditorForm();
        c->PopupMenuDay()->setCurrentIndex(6);
        c->PushButton1()->click();
    });
    clickRow(0, editX());
    ASSERT_EQ(GlobalProperties::ScheduleList.size(), 1u);
    EXPECT_EQ(GlobalProperties::ScheduleList[0], kept); // the same entry, with its old values
    EXPECT_EQ(kept->day, 0);
    EXPECT_FALSE(kept->Enabled);
    EXPECT_EQ(takeMessages().size(), 1);

    ASSERT_TRUE(QDir().rmdir(ScheduleFile::path()));
    core::save_chedulesdatabase();
    EXPECT_EQ(schedulesFile(), saved);
}

// Keyboard only: Tab reaches the list, an arrow selects even the only row, Space switches its schedule off
// and Return opens the editor on it. A screen reader hears the row, its switch and its selection, and can do
// the same; on a page that is not shown the row is neither showing nor focused.
TEST_F(SchedulesPage, TheKeyboardSwitchesAndEditsARowAndAScreenReaderHearsIt) {
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0))});
    delete FirstRunWindow::existingInstance(); // this fresh home's first run is not what the test is about
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->PushButton7()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->PushButton7(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->ListIndex(), 0);
    EXPECT_TRUE(window->PlusMinusControl2()->minusEnabled());

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(table, nullptr);
    QAccessibleInterface* row = table->child(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_TRUE(row->text(QAccessible::Name).contains(QStringLiteral("All Protected Apps")));
    EXPECT_TRUE(row->state().focused);
    EXPECT_TRUE(row->state().selected);
    EXPECT_FALSE(row->state().invisible);
    EXPECT_TRUE(row->state().checkable);
    EXPECT_TRUE(row->state().checked);

    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_FALSE(GlobalProperties::ScheduleList[0]->Enabled);
    expectFileMatchesMemory();
    EXPECT_FALSE(row->state().checked);
    ASSERT_NE(row->actionInterface(), nullptr);
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(GlobalProperties::ScheduleList[0]->Enabled);
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_FALSE(GlobalProperties::ScheduleList[0]->Enabled);

    bool opened = false;
    whenEditorShown([&](ScheduleEditor* editor) {
        opened = true;
        ScheduleEditorForm* c = editor->EditorForm();
        auto name = [](QObject* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        };
        EXPECT_EQ(name(c->PopupMenuApp()), QStringLiteral("Application"));
        EXPECT_EQ(name(c->PopupMenuDay()), QStringLiteral("Day"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c->PopupMenuDay())->text(QAccessible::Value),
                  Translations::t_Every());
        EXPECT_EQ(name(editor), QStringLiteral("Edit Schedule"));
        c->PopupMenuDay()->setFocus();
        QTest::keyClick(c->PopupMenuDay(), Qt::Key_Down);
        QTest::keyClick(c->PopupMenuDay(), Qt::Key_Return); // Set is the editor's default button
    });
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_TRUE(opened);
    EXPECT_EQ(ScheduleEditor::existingInstance(), nullptr);
    EXPECT_EQ(GlobalProperties::ScheduleList[0]->day, 1);
    EXPECT_TRUE(GlobalProperties::ScheduleList[0]->Enabled); // Set switches it on
    expectFileMatchesMemory();
    EXPECT_EQ(list()->ListIndex(), 0);
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_FALSE(GlobalProperties::ScheduleList[0]->Enabled);

    window->PagePanel()->setCurrentIndex(0);
    row = table->child(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->state().invisible);
    EXPECT_FALSE(row->state().focused);
}

// A row reads as the language says it: "every day" takes no "on" before it.
TEST_F(SchedulesPage, RowsReadRightInGerman) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    haveSchedules({entry("Alle", "", true, 0, QTime(12, 0), QTime(18, 0)),
                   entry("Alle", "", true, 2, QTime(12, 0), QTime(18, 0))});
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->childCount(), 2);
    const QString everyDay = table->child(0)->text(QAccessible::Name);
    const QString monday = table->child(1)->text(QAccessible::Name);
    QLocale::setDefault(saved);
    EXPECT_TRUE(everyDay.contains(QStringLiteral(", Jeden Tag,"))) << everyDay.toStdString();
    EXPECT_FALSE(everyDay.contains(QStringLiteral("Am Jeden"))) << everyDay.toStdString();
    EXPECT_TRUE(monday.contains(QStringLiteral(", Am Montag,"))) << monday.toStdString();
}

// The rows are the page's own drawing: the check box follows the schedule, the texts the appearance.
TEST_F(SchedulesPage, RowsAreDrawnFromTheSchedules) {
    haveSchedules({entry("All Protected Apps", "", true, 0, QTime(12, 0), QTime(18, 0)),
                   entry("All Protected Apps", "", false, 0, QTime(12, 0), QTime(18, 0))});
    const QPalette original = window->palette();
    auto rowPicture = [&](int row) {
        const QRect cell = list()->visualRect(list()->model()->index(row, 0));
        return list()->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The text's own colour is its darkest pixel on a light row and its brightest on a dark one.
    auto extremeGrey = [](const QImage& image, QRect area, bool darkest) {
        int extreme = darkest ? 0x1000000 : -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int value = int(image.pixel(x, y) & 0xFFFFFF);
                extreme = darkest ? std::min(extreme, value) : std::max(extreme, value);
            }
        }
        return extreme;
    };
    const qreal ratio = window->devicePixelRatioF();
    const QRect checkBox(QPointF(5 * ratio, 15 * ratio).toPoint(), QSizeF(19 * ratio, 22 * ratio).toSize());
    const QRect firstLine(QPointF(40 * ratio, 4 * ratio).toPoint(), QSizeF(200 * ratio, 16 * ratio).toSize());

    const QImage on = rowPicture(0);
    const QImage off = rowPicture(1);
    list()->setListIndex(0);
    list()->setFocus();
    // The selected row shows the selection, so that the keyboard's choice is seen.
    const QRect blank(QPointF(406 * ratio, 44 * ratio).toPoint(), QSizeF(4 * ratio, 4 * ratio).toSize());
    const QImage selected = rowPicture(0);
    EXPECT_EQ(selected.pixelColor(blank.center()), list()->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(on.pixelColor(blank.center()), list()->palette().color(QPalette::Base));
    list()->setListIndex(-1);
    EXPECT_NE(on.copy(checkBox), off.copy(checkBox));
    EXPECT_EQ(on.copy(firstLine), off.copy(firstLine));
    EXPECT_EQ(extremeGrey(on, firstLine, true), 0x222222);

    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    window->setPalette(dark);
    const QImage onDark = rowPicture(0);
    window->setPalette(QPalette());
    EXPECT_EQ(extremeGrey(onDark, firstLine, false), 0xFFFFFF);
    EXPECT_NE(onDark.copy(checkBox), on.copy(checkBox));
}

} // namespace

// A screen reader reads what the page paints: the header's title, each row's schedule, and the +/− pair
// under the list; the window's hidden helpers stay out of its tree.
TEST_F(SchedulesPage, ThePaintedPageReachesAScreenReader) {
    // The titles are painted; their names follow once the canvas has been painted.
    auto named = [](QWidget* canvas, const char* name) {
        canvas->update();
        return QTest::qWaitFor([&] {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(canvas);
            return face != nullptr && face->text(QAccessible::Name) == QLatin1String(name);
        });
    };
    EXPECT_TRUE(named(window->Canvas3(), "No schedules yet"));

    QTest::mouseClick(window->PlusMinusControl2()->CanvasPlus(), Qt::LeftButton);
    ASSERT_EQ(list()->ListCount(), 1);
    EXPECT_TRUE(named(window->Canvas3(), "Schedules"));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Schedules"));
    ASSERT_EQ(table->childCount(), 1);
    QAccessibleInterface* cell = table->child(0);
    ASSERT_NE(cell, nullptr);
    const QString row = cell->text(QAccessible::Name);
    for (const char* part : {"All Protected Apps", "12", "18"}) {
        EXPECT_TRUE(row.contains(QLatin1String(part))) << row.toStdString() << " lacks " << part;
    }

    QAccessibleInterface* pair = QAccessible::queryAccessibleInterface(window->PlusMinusControl2());
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->childCount(), 2);
    EXPECT_EQ(pair->child(0)->text(QAccessible::Name), QStringLiteral("Add schedule"));
    EXPECT_EQ(pair->child(1)->text(QAccessible::Name), QStringLiteral("Remove schedule"));

    EXPECT_TRUE(named(window->Canvas2(), "Welcome to Sentrel!"));
}

namespace {

// Whether a screen reader walking down from `from` comes across `target`.
bool reaches(QAccessibleInterface* from, QObject* target, int depth = 0) {
    if (from == nullptr || depth > 20) {
        return false;
    }
    if (from->object() == target) {
        return true;
    }
    for (int i = 0; i < from->childCount(); ++i) {
        if (reaches(from->child(i), target, depth + 1)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The footers lie over their lists, and a table lists only its cells to a screen reader.
TEST_F(SchedulesPage, TheListFootersAndTheWindowReachAScreenReader) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(root, nullptr);
    for (PlusMinusControl* pair : {window->PlusMinusControl1(), window->PlusMinusControl2()}) {
        EXPECT_TRUE(reaches(root, pair->CanvasPlus())) << pair->objectName().toStdString();
        EXPECT_TRUE(reaches(root, pair->CanvasMinus())) << pair->objectName().toStdString();
    }
    for (const char* hint : {"Label1", "Label2"}) {
        EXPECT_TRUE(reaches(root, window->findChild<QLabel*>(QLatin1String(hint)))) << hint;
    }
    window->setWindowTitle(QString()); // as set-up leaves it
    EXPECT_EQ(root->text(QAccessible::Name), QStringLiteral("Sentrel!"));
}

TEST_F(SchedulesPage, HiddenHelpersStayOutOfTheAccessibleTree) {
    QWidget* content = window->centralWidget();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(content);
    ASSERT_NE(face, nullptr);
    QStringList children;
    for (int i = 0; i < face->childCount(); ++i) {
        QObject* child = face->child(i)->object();
        children << (child ? child->objectName() : QString());
    }
    for (const char* hidden : {"PrefPassword", "CheckBox1", "SettingsCover"}) {
        EXPECT_FALSE(children.contains(QLatin1String(hidden))) << hidden << " in " << children.join(u' ').toStdString();
    }
    EXPECT_TRUE(children.contains(QStringLiteral("EnableButton")));
}
