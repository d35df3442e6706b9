#include "core/ScheduleStore.h"

#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/ScheduleFile.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"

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
    if (MainWindowServices* window = MainWindow()) {
        window->showSchedules();
    }
}

} // namespace GlobalMethodes
