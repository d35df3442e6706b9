// The schedules page's controls on the main window: their handlers hand the events to the page.
#include "mainwindow/MainWindow.h"

#include "core/GlobalProperties.h"
#include "schedules/SchedulesPage.h"
#include "widgets/Canvas.h"
#include "widgets/lists/Listbox.h"
#include "widgets/lists/PlusMinusControl.h"

#include <QStringList>
#include <QTableWidgetItem>

void MainWindow::connectSchedulesPage() {
    SchedulesPage::prepareList(m_ListboxDatum);
    m_ListboxDatum->CellClick = [this](int row, int column, int x, int y) {
        return ListboxDatum_CellClick(m_ListboxDatum, row, column, x, y);
    };
    m_ListboxDatum->CellTextPaint = [this](QPainter& g, int row, int column, int x, int y) {
        return ListboxDatum_CellTextPaint(m_ListboxDatum, g, row, column, x, y);
    };
    connect(m_PlusMinusControl2, &PlusMinusControl::PlusClicked, this,
            [this] { PlusMinusControl2_PlusClicked(m_PlusMinusControl2); });
    connect(m_PlusMinusControl2, &PlusMinusControl::MinusClicked, this,
            [this] { PlusMinusControl2_MinusClicked(m_PlusMinusControl2); });
    connect(m_Canvas3, &Canvas::Paint, this,
            [this](Canvas* canvas, QPainter& g, const QList<QRect>& areas) { Canvas3_Paint(canvas, g, areas); });
}

bool MainWindow::ListboxDatum_CellClick(Listbox* list, qint64 row, qint64, qint64 x, qint64) {
    return SchedulesPage::cellClick(list, row, x, m_scale);
}

bool MainWindow::ListboxDatum_CellTextPaint(Listbox* list, QPainter& g, qint64 row, qint64, qint64, qint64) {
    return SchedulesPage::paintRow(list, m_CheckBox1, devicePixelRatioF(), g, row, m_scale);
}

void MainWindow::PlusMinusControl2_MinusClicked(PlusMinusControl*) {
    SchedulesPage::removeSelected(m_ListboxDatum);
    m_Canvas3->update();
}

void MainWindow::PlusMinusControl2_PlusClicked(PlusMinusControl*) {
    SchedulesPage::addSchedule();
    m_Canvas3->update();
}

void MainWindow::Canvas3_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    SchedulesPage::paintHeader(canvas, g, m_ListboxDatum->ListCount() > 0, m_scale);
}

void MainWindow::showSchedules() {
    m_ListboxDatum->DeleteAllRows();
    for (const auto& entry : GlobalProperties::ScheduleList) {
        m_ListboxDatum->AddRow(QStringList{QString()});
        m_ListboxDatum->setCellCheck(m_ListboxDatum->LastIndex(), 0, entry->Enabled);
        if (QTableWidgetItem* cell = m_ListboxDatum->item(m_ListboxDatum->LastIndex(), 0)) {
            cell->setData(Qt::AccessibleTextRole, SchedulesPage::describeSchedule(*entry));
        }
    }
    m_Canvas3->update();
}
