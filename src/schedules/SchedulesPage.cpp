// The schedules page of the main window: rows painted from the schedules, the check-box and edit zones
// of a row, adding and removing schedules, and the header.
#include "schedules/SchedulesPage.h"

#include "core/Clock.h"
#include "core/GlobalProperties.h"
#include "core/Pictures.h"
#include "core/ScheduleStore.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "schedules/ContainerSettings.h"
#include "schedules/ScheduleChange.h"
#include "schedules/StepperTimePicker.h"
#include "schedules/WindowSchedules.h"
#include "widgets/Canvas.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/Listbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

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

QFont headerFont() {
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setWeight(QFont::Thin);
    if (!QFontInfo(font).exactMatch()) {
        font = QFont();
        font.setWeight(QFont::Light);
    }
    font.setPixelSize(14);
    return font;
}

QString shortTime(const QDateTime& value) {
    return QLocale().toString(value.time(), StepperTimePicker::hourMinuteFormat());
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
    box->render(&picture, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Fills the editor's application rows and their process names in step, loads the entry and shows the editor
// until Set closes it.
void editSchedule(const DateProbe& entry) {
    ContainerSettings* editor = WindowSchedules::instance()->ContainerSettings1();
    QStringList& programs = GlobalProperties::PopupMenuAppBundleArray;
    programs = {QString()};
    QComboBox* apps = editor->PopupMenuApp();
    apps->clear();
    apps->addItem(Translations::t_AllProtectedApps());
    for (qsizetype i = 0; i < GlobalProperties::blockApps.size(); ++i) {
        const DataFile::Application stored{GlobalProperties::blockApps.at(i),
                                           GlobalProperties::blockAppsRealName.value(i),
                                           GlobalProperties::blockAppsDisplayName.value(i)};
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
    WindowSchedules::instance()->exec();
}

} // namespace

namespace SchedulesPage {

void prepareList(Listbox* list) {
    QPalette noHighlight = list->palette();
    noHighlight.setColor(QPalette::Highlight, Qt::transparent);
    list->setPalette(noHighlight);
}

bool cellClick(Listbox* list, qint64 row, qint64 x) {
    using GlobalProperties::DatumCluster;
    if (row < 0 || row >= qint64(DatumCluster.size())) {
        return false;
    }
    if (x < kCheckZoneWidth) {
        ScheduleChange change;
        DateProbe& entry = *DatumCluster[size_t(row)];
        entry.Enabled = !entry.Enabled;
        change.save();
        list->viewport()->update();
        return false;
    }
    GlobalProperties::rowValue = row;
    if (x > rowWidth(list) - kEditZoneWidth) {
        editSchedule(*DatumCluster[size_t(row)]);
    }
    return false;
}

bool paintRow(Listbox* list, QCheckBox* checkBox, qreal pixelRatio, QPainter& g, qint64 row) {
    using GlobalProperties::DatumCluster;
    if (row < 0 || row >= qint64(DatumCluster.size())) {
        return true;
    }
    const DateProbe& entry = *DatumCluster[size_t(row)];
    const bool dark = darkAppearance(list);

    g.drawPixmap(5, 15, checkBoxPicture(checkBox, entry.Enabled, pixelRatio));
    g.drawPixmap(rowWidth(list) - 30, 16, dark ? editicon16w() : editicon16());

    g.setPen(dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x22, 0x22, 0x22));
    QFont font = list->font();
    font.setBold(true);
    g.setFont(font);
    // Texts end before the edit icon; on a narrow window the times move left and the day gives way.
    const int right = rowWidth(list) - kEditZoneWidth - 4;
    g.drawText(QPointF(40, 18),
               g.fontMetrics().elidedText(Translations::t_AllowAccessto() + QLatin1Char(' ') + entry.lockedapp,
                                          Qt::ElideRight, right - 40));

    font.setBold(false);
    // The row is laid out in logical pixels; a size in points would grow past it on a 96 dpi screen.
    font.setPixelSize(11);
    g.setFont(font);
    DateProbe names;
    const QFontMetrics metrics = g.fontMetrics();
    const QString start = Translations::t_Startat() + QLatin1Char(' ') + shortTime(entry.HourStart);
    const QString end = Translations::t_StartEnd() + QLatin1Char(' ') + shortTime(entry.HourEnd);
    constexpr int gap = 8;
    const int endX = qMax(40, qMin(300, right - metrics.horizontalAdvance(end)));
    const int startX = qMax(40, qMin(200, endX - gap - metrics.horizontalAdvance(start)));
    g.drawText(QPointF(40, 40),
               metrics.elidedText(Translations::t_On() + QLatin1Char(' ') + names.getDayNameString(entry.day),
                                  Qt::ElideRight, startX - gap - 40));
    g.drawText(QPointF(startX, 40), metrics.elidedText(start, Qt::ElideRight, endX - gap - startX));
    g.drawText(QPointF(endX, 40), metrics.elidedText(end, Qt::ElideRight, right - endX));
    return true;
}

QString describeSchedule(const DateProbe& entry) {
    DateProbe names;
    return Translations::t_AllowAccessto() + QLatin1Char(' ') + entry.lockedapp + QStringLiteral(", ") +
           Translations::t_On() + QLatin1Char(' ') + names.getDayNameString(entry.day) + QStringLiteral(", ") +
           Translations::t_Startat() + QLatin1Char(' ') + shortTime(entry.HourStart) + QStringLiteral(", ") +
           Translations::t_StartEnd() + QLatin1Char(' ') + shortTime(entry.HourEnd);
}

void removeSelected(Listbox* list) {
    using GlobalProperties::DatumCluster;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (!list->Selected(row)) {
            continue;
        }
        ScheduleChange change;
        if (row < int(DatumCluster.size())) {
            DatumCluster.erase(DatumCluster.begin() + row);
        }
        GlobalMethodes::fillListbox();
        change.save();
        break;
    }
}

void addSchedule() {
    ScheduleChange change;
    const QDate today = Clock::currentDateTime().date();
    auto entry = std::make_shared<DateProbe>();
    entry->HourStart = QDateTime(today, QTime(12, 0, 0));
    entry->HourEnd = QDateTime(today, QTime(18, 0, 0));
    entry->day = 0;
    entry->Enabled = true;
    entry->lockedapp = Translations::t_AllProtectedApps();
    entry->lockedappbundle.clear();
    GlobalProperties::DatumCluster.push_back(entry);
    GlobalMethodes::fillListbox();
    change.save();
}

void paintHeader(Canvas* canvas, QPainter& g, bool hasSchedules) {
    const bool dark = darkAppearance(canvas);
    g.fillRect(QRect(0, 0, canvas->width(), canvas->height()), dark ? QColor(0x16, 0x16, 0x16) : QColor(Qt::white));
    g.setFont(headerFont());
    g.setPen(dark ? QColor(Qt::white) : QColor(Qt::black));
    const QString text = hasSchedules ? QStringLiteral("Schedules") : QStringLiteral("No schedules yet");
    canvas->setAccessibleName(text);
    const double x = g.device()->width() * 0.5 - g.fontMetrics().horizontalAdvance(text) * 0.5;
    g.drawText(QPointF(x, 17), text);
}

} // namespace SchedulesPage
