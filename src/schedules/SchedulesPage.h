#pragma once

#include <QString>
#include <QtGlobal>

class Canvas;
class DateProbe;
class Listbox;
class QCheckBox;
class QPainter;

// The schedules page of the main window: rows painted from the schedules, the check-box and edit zones of a
// row, adding and removing schedules, and the header. The main window's handlers of the page's controls hand
// their events here.
namespace SchedulesPage {

// Makes a selected row look like any other: the enabled minus button is the only sign of the selection.
void prepareList(Listbox* list);

// A click at `x` in `row`: the check zone switches the row's schedule on or off, the edit zone opens the
// editor on it.
bool cellClick(Listbox* list, qint64 row, qint64 x);

// Paints `row`: its check box drawn by `checkBox` (a box never shown) at `pixelRatio`, the edit icon and the
// schedule's texts.
bool paintRow(Listbox* list, QCheckBox* checkBox, qreal pixelRatio, QPainter& g, qint64 row);

// Removes the schedule of the selected row, if any.
void removeSelected(Listbox* list);

// Adds a schedule for all protected applications, every day from 12:00 to 18:00.
void addSchedule();

// The header strip: "Schedules", or "No schedules yet" while the list is empty.
void paintHeader(Canvas* canvas, QPainter& g, bool hasSchedules);

// What a schedules row shows, as one line: the text a screen reader reads for the painted row.
QString describeSchedule(const DateProbe& entry);

} // namespace SchedulesPage
