// The schedules page of the main window: rows painted from the schedules, the check-box and edit zones
// of a row, adding and removing schedules, and the header.
#include "schedules/SchedulesPage.h"

#include "core/Clock.h"
#include "core/GlobalProperties.h"
#include "core/Pictures.h"
#include "core/ScheduleStore.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "core/ProtectedList.h"
#include "schedules/ScheduleEditorForm.h"
#include "schedules/ScheduleChange.h"
#include "schedules/StepperTimePicker.h"
#include "schedules/ScheduleEditor.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutScale.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/Listbox.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// A click left of this x switches the row's schedule; within this far of the right end it opens the editor.
constexpr int kCheckZoneWidth = 25;
constexpr int kEditZoneWidth = 30;

// The width the zones and the edit icon are measured from: the rows' own, less a shown scroll bar.
int rowWidth(const Listbox* list) {
    return list->viewport()->width();
}

bool darkAppearance(const QWidget* widget) {
    return isDarkAppearance(widget->palette());
}

QFont headerFont(double scale) {
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setWeight(QFont::Thin);
    if (!QFontInfo(font).exactMatch()) {
        font = QFont();
        font.setWeight(QFont::Light);
    }
    return LayoutScale::sized(font, 14, false, scale);
}

QString shortTime(const QDateTime& value) {
    return QLocale().toString(value.time(), StepperTimePicker::hourMinuteFormat());
}

// "On Monday"; every day reads as itself, since no language puts "on" before it ("Am Jeden Tag").
QString dayText(qint64 day) {
    ScheduleEntry names;
    if (day == 0) {
        return names.getDayNameString(day);
    }
    return Translations::t_On() + QLatin1Char(' ') + names.getDayNameString(day);
}

// The row's check box, drawn by the window's never-seen template box in the entry's state, sharp at the
// window's pixel ratio.
QPixmap checkBoxPicture(QCheckBox* box, bool checked, qreal pixelRatio) {
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    const QSize size(box->width(), box->height() + 2);
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    // The box alone: the template's caption shows where a larger font makes the template wider than it.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    box->render(&picture, QPoint(0, 0), QRegion(indicator), QWidget::DrawChildren);
    return picture;
}

// Fills the editor's application rows and their process names in step, loads the entry and shows the editor
// until Set closes it.
void editSchedule(const ScheduleEntry& entry) {
    ScheduleEditorForm* editor = ScheduleEditor::instance()->EditorForm();
    QStringList& programs = GlobalProperties::PopupMenuAppBundleArray;
    programs = {QString()};
    QComboBox* apps = editor->PopupMenuApp();
    apps->clear();
    apps->addItem(Translations::t_AllProtectedApps());
    for (const DataFile::Application& stored : ProtectedList::shared().stored()) {
        apps->addItem(ShownApplication::of(stored).name);
        programs.append(stored.processName);
    }
    // Set writes the selected row, so a schedule for one application must find a row for it: one that is
    // no longer protected keeps its own row rather than falling back to all applications.
    const QString& program = entry.lockedappbundle;
    if (!program.isEmpty() && !programs.contains(program)) {
        apps->addItem(QStringLiteral("%1 (no longer protected)").arg(entry.lockedapp), entry.lockedapp);
        programs.append(program);
    }
    editor->setDay(entry.day);
    editor->setApp(entry.lockedapp);
    // The program is what the schedule applies to; its name may have changed since.
    if (!program.isEmpty() && programs.value(apps->currentIndex()) != program) {
        apps->setCurrentIndex(int(programs.indexOf(program)));
    }
    editor->setStart(entry.HourStart);
    editor->setEnd(entry.HourEnd);
    ScheduleEditor::instance()->exec();
}

} // namespace

namespace SchedulesPage {

void prepareList(Listbox* list) {
    list->setRowActions({
        {QAccessibleActionInterface::toggleAction(),
         {Qt::Key_Space},
         [list](int row) {
             switchRow(list, row);
         }},
        {QStringLiteral("Edit"),
         {Qt::Key_Return, Qt::Key_Enter},
         [list](int row) {
             editRow(row);
             // Set rebuilds the rows; the keyboard goes on from the row it edited.
             if (row < list->ListCount()) {
                 list->setListIndex(row);
             }
         }},
    });
}

void switchRow(Listbox* list, qint64 row) {
    using GlobalProperties::ScheduleList;
    if (row < 0 || row >= qint64(ScheduleList.size())) {
        return;
    }
    ScheduleChange change;
    ScheduleEntry& entry = *ScheduleList[size_t(row)];
    entry.Enabled = !entry.Enabled;
    change.save();
    // Undone when it could not be saved; the row's switch, as screen readers read it, follows either way.
    if (row < list->ListCount()) {
        list->setCellCheck(int(row), 0, ScheduleList[size_t(row)]->Enabled);
    }
    list->viewport()->update();
}

void editRow(qint64 row) {
    using GlobalProperties::ScheduleList;
    if (row < 0 || row >= qint64(ScheduleList.size())) {
        return;
    }
    GlobalProperties::rowValue = row;
    editSchedule(*ScheduleList[size_t(row)]);
}

bool cellClick(Listbox* list, qint64 row, qint64 x, double scale) {
    using GlobalProperties::ScheduleList;
    if (row < 0 || row >= qint64(ScheduleList.size())) {
        return false;
    }
    if (x < LayoutScale::scaled(kCheckZoneWidth, scale)) {
        switchRow(list, row);
        return false;
    }
    GlobalProperties::rowValue = row;
    if (x > rowWidth(list) - LayoutScale::scaled(kEditZoneWidth, scale)) {
        editRow(row);
    }
    return false;
}

bool paintRow(Listbox* list, QCheckBox* checkBox, qreal pixelRatio, QPainter& g, qint64 row, double scale) {
    using GlobalProperties::ScheduleList;
    if (row < 0 || row >= qint64(ScheduleList.size())) {
        return true;
    }
    const ScheduleEntry& entry = *ScheduleList[size_t(row)];
    const bool dark = darkAppearance(list);
    const auto at = [scale](int designLength) {
        return LayoutScale::scaled(designLength, scale);
    };

    g.drawPixmap(at(5), at(15), checkBoxPicture(checkBox, entry.Enabled, pixelRatio));
    g.drawPixmap(rowWidth(list) - at(30), at(16), dark ? editicon16w() : editicon16());

    const bool selected = row < list->ListCount() && list->Selected(int(row));
    g.setPen(selected ? list->palette().color(QPalette::HighlightedText)
             : dark   ? QColor(0xFF, 0xFF, 0xFF)
                      : QColor(0x22, 0x22, 0x22));
    QFont font = list->font();
    font.setBold(true);
    g.setFont(font);
    // Texts end before the edit icon; on a narrow window the times move left and the day gives way.
    const int left = at(40);
    const int right = rowWidth(list) - at(kEditZoneWidth) - at(4);
    g.drawText(QPointF(left, at(18)),
               g.fontMetrics().elidedText(Translations::t_AllowAccessto() + QLatin1Char(' ') + entry.lockedapp,
                                          Qt::ElideRight, right - left));

    font.setBold(false);
    // The row is laid out in logical pixels; a size in points would grow past it on a 96 dpi screen.
    font = LayoutScale::sized(font, 11, false, scale);
    g.setFont(font);
    const QFontMetrics metrics = g.fontMetrics();
    const QString start = Translations::t_Startat() + QLatin1Char(' ') + shortTime(entry.HourStart);
    const QString end = Translations::t_StartEnd() + QLatin1Char(' ') + shortTime(entry.HourEnd);
    const int gap = at(8);
    const int endX = qMax(left, qMin(at(300), right - metrics.horizontalAdvance(end)));
    const int startX = qMax(left, qMin(at(200), endX - gap - metrics.horizontalAdvance(start)));
    g.drawText(QPointF(left, at(40)), metrics.elidedText(dayText(entry.day), Qt::ElideRight, startX - gap - left));
    g.drawText(QPointF(startX, at(40)), metrics.elidedText(start, Qt::ElideRight, endX - gap - startX));
    g.drawText(QPointF(endX, at(40)), metrics.elidedText(end, Qt::ElideRight, right - endX));
    return true;
}

QString describeSchedule(const ScheduleEntry& entry) {
    return Translations::t_AllowAccessto() + QLatin1Char(' ') + entry.lockedapp + QStringLiteral(", ") +
           dayText(entry.day) + QStringLiteral(", ") + Translations::t_Startat() + QLatin1Char(' ') +
           shortTime(entry.HourStart) + QStringLiteral(", ") + Translations::t_StartEnd() + QLatin1Char(' ') +
           shortTime(entry.HourEnd);
}

void removeSelected(Listbox* list) {
    using GlobalProperties::ScheduleList;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (!list->Selected(row)) {
            continue;
        }
        ScheduleChange change;
        if (row < int(ScheduleList.size())) {
            ScheduleList.erase(ScheduleList.begin() + row);
        }
        core::fillListbox();
        change.save();
        break;
    }
}

void addSchedule() {
    ScheduleChange change;
    const QDate today = Clock::currentDateTime().date();
    auto entry = std::make_shared<ScheduleEntry>();
    entry->HourStart = QDateTime(today, QTime(12, 0, 0));
    entry->HourEnd = QDateTime(today, QTime(18, 0, 0));
    entry->day = 0;
    entry->Enabled = true;
    entry->lockedapp = Translations::t_AllProtectedApps();
    entry->lockedappbundle.clear();
    GlobalProperties::ScheduleList.push_back(entry);
    core::fillListbox();
    change.save();
}

void paintHeader(Canvas* canvas, QPainter& g, bool hasSchedules, double scale) {
    const bool dark = darkAppearance(canvas);
    g.fillRect(QRect(0, 0, canvas->width(), canvas->height()), dark ? QColor(0x16, 0x16, 0x16) : QColor(Qt::white));
    g.setFont(headerFont(scale));
    g.setPen(dark ? QColor(Qt::white) : QColor(Qt::black));
    const QString text = hasSchedules ? QStringLiteral("Schedules") : QStringLiteral("No schedules yet");
    canvas->setAccessibleName(text);
    const double x = g.device()->width() * 0.5 - g.fontMetrics().horizontalAdvance(text) * 0.5;
    g.drawText(QPointF(x, LayoutScale::scaled(17, scale)), text);
}

} // namespace SchedulesPage
