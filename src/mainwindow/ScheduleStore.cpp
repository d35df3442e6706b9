#include "mainwindow/ScheduleStore.h"

#include "core/GlobalProperties.h"
#include "core/ScheduleFile.h"
#include "core/StoreFile.h"
#include "mainwindow/StoreMessage.h"
#include "mainwindow/Window1.h"
#include "widgets/lists/Listbox.h"

#include <QStringList>

namespace GlobalMethodes {

bool save_chedulesdatabase() {
    return StoreFile::writeAtomically(ScheduleFile::path(), ScheduleFile::format(GlobalProperties::DatumCluster));
}

bool load_chedulesdatabase() {
    QByteArray bytes;
    const QString path = ScheduleFile::path();
    if (StoreFile::read(path, StoreFile::kLargeStoreCap, bytes) == StoreFile::ReadResult::Damaged) {
        StoreMessage::keepDamagedAside(
            path, QStringLiteral("The schedules could not be read, so Sentrel starts without them."));
    }
    GlobalProperties::DatumCluster.clear();
    if (bytes.isEmpty()) {
        return true;
    }
    GlobalProperties::DatumCluster = ScheduleFile::parse(bytes);
    fillListbox();
    return true;
}

void fillListbox() {
    Listbox* list = Window1::instance()->ListboxDatum();
    list->DeleteAllRows();
    for (const auto& entry : GlobalProperties::DatumCluster) {
        list->AddRow(QStringList{QString()});
        list->setCellCheck(list->LastIndex(), 0, entry->Enabled);
        if (QTableWidgetItem* cell = list->item(list->LastIndex(), 0)) {
            cell->setData(Qt::AccessibleTextRole, describeSchedule(*entry));
        }
    }
}

} // namespace GlobalMethodes
