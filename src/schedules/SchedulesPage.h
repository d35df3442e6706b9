#pragma once

#include <QString>
#include <QtGlobal>

class Canvas;
class ScheduleEntry;
class Listbox;
class QCheckBox;
class QPainter;

// The schedules page of the main window: rows painted from the schedules, the check-box and edit zones of a
// row, adding and removing schedules, and the header. The main window's handlers of the page's controls hand
// their events here.
namespace SchedulesPage {

// Readies the list for the keyboard and screen readers: Space switches the selected row's schedule on or
// off, Return opens the editor on it, and both are the row's actions for a screen reader.
void prepareList(Listbox* list);

// A click at `x` in `row`: the check-box zone switches the row's schedule on or off, the edit zone opens the
// editor on it. Zones are the design's, at `scale` (LayoutScale).
bool cellClick(Listbox* list, qint64 row, qint64 x, double scale = 1.0);

// Switches the schedule of `row` on or off and saves it.
void switchRow(Listbox* list, qint64 row);
// Opens the editor on the schedule of `row` and returns when it has closed.
void editRow(qint64 row);

// Paints `row`: its check box drawn by `checkBox` (a box never shown) at `pixelRatio`, the edit icon and the
// schedule's texts, in the places of the design at `scale`; a selected row in the highlight's text colour.
bool paintRow(Listbox* list, QCheckBox* checkBox, qreal pixelRatio, QPainter& g, qint64 row, double scale = 1.0);

// Removes the schedule of the selected row, if any.
void removeSelected(Listbox* list);

// Adds a schedule for all protected applications, every day from 12:00 to 18:00.
void addSchedule();

// The header strip: "Schedules", or "No schedules yet" while the list is empty.
void paintHeader(Canvas* canvas, QPainter& g, bool hasSchedules, double scale = 1.0);

// What a schedules row shows, as one line: the text a screen reader reads for the painted row.
QString describeSchedule(const ScheduleEntry& entry);

} // namespace SchedulesPage
