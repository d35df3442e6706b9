#include "core/ScheduleStore.h"

#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/ScheduleFile.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"

namespace core {

bool save_chedulesdatabase() {
    return StoreFile::writeAtomically(ScheduleFile::path(), ScheduleFile::format(GlobalProperties::ScheduleList));
}

bool load_chedulesdatabase() {
    QByteArray bytes;
    QString why;
    const QString path = ScheduleFile::path();
    const QString withoutThem = QStringLiteral("The schedules could not be read, so Sentrel starts without them.");
    switch (StoreFile::read(path, StoreFile::kLargeStoreCap, bytes, &why)) {
    case StoreFile::ReadResult::Damaged:
        StoreMessage::keepDamagedAside(path, withoutThem);
        break;
    case StoreFile::ReadResult::Unreadable:
        StoreMessage::leftUnread(path, withoutThem, why);
        break;
    case StoreFile::ReadResult::Missing:
    case StoreFile::ReadResult::Read:
        break;
    }
    GlobalProperties::ScheduleList.clear();
    if (bytes.isEmpty()) {
        return true;
    }
    GlobalProperties::ScheduleList = ScheduleFile::parse(bytes);
    fillListbox();
    return true;
}

void fillListbox() {
    if (MainWindowServices* window = mainWindowServices()) {
        window->showSchedules();
    }
}

} // namespace core
