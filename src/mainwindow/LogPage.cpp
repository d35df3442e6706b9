// The log page: its header strip, the Clear button, and the log list as the log store fills it.
#include "mainwindow/MainWindow.h"

#include "core/LogStore.h"
#include "mainwindow/LogListSource.h"
#include "core/Pictures.h"
#include "mainwindow/PageHeader.h"
#include "widgets/Canvas.h"
#include "widgets/lists/Appearance.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListCellTV.h"

#include <QEvent>

#include <utility>

namespace {

// Runs its build when the watched list is first shown, then goes; `waiting` points at it until then.
class BuildWhenShown : public QObject {
public:
    BuildWhenShown(QObject* list, QPointer<QObject>& waiting, std::function<void()> build)
        : QObject(list), m_waiting(waiting), m_build(std::move(build)) {
        m_waiting = this;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            m_waiting = nullptr;
            deleteLater();
            m_build();
        }
        return false;
    }

private:
    QPointer<QObject>& m_waiting;
    std::function<void()> m_build;
};

} // namespace

void MainWindow::Canvas4_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    PageHeader::paintStrip(canvas, g, QStringLiteral("Log"), m_scale);
}

void MainWindow::PushButton1_Action(QPushButton*) {
    core::clearLog();
}

void MainWindow::whenLogListSeen(std::function<void()> build) {
    if (m_cocoaListbox->isVisible()) {
        delete m_logBuild;
        build();
    } else if (!m_logBuild) {
        m_cocoaListbox->installEventFilter(new BuildWhenShown(m_cocoaListbox, m_logBuild, std::move(build)));
    }
}

void MainWindow::clearLogList() {
    m_cocoaListbox->DeleteAllRows();
}

void MainWindow::addLogRow(const QString& text, LogRow row) {
    m_cocoaListbox->AddRow(text);
    if (row != LogRow::Day) {
        m_cocoaListbox->setRowPicture(m_cocoaListbox->LastIndex(),
                                      row == LogRow::Refused ? dociconsmall() : doccheckiconsmall());
        return;
    }
    // Header rows keep the colour of the appearance they were added in.
    // Colour values: transparency in the top byte (0 opaque), then red, green and blue.
    if (ListCellTV* header = m_cocoaListbox->CellStyle(m_cocoaListbox->LastIndex(), 0)) {
        header->BackgroundColor = isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu;
    }
}

void MainWindow::reloadLogList() {
    m_cocoaListbox->Reload();
}

void MainWindow::addLogListing(std::shared_ptr<const LogListing> listing) {
    auto source = std::dynamic_pointer_cast<LogListSource>(m_cocoaListbox->DataSource());
    if (!source) {
        return;
    }
    // Header rows keep the colour of the appearance the log was read in.
    source->setListing(std::move(listing), isDarkAppearance() ? 0x006C6B6Au : 0x00DDDBDEu);
    m_cocoaListbox->DeselectAll();
    m_cocoaListbox->Reload();
}
