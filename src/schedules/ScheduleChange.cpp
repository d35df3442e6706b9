#include "schedules/ScheduleChange.h"

#include "core/GlobalProperties.h"
#include "core/ScheduleFile.h"
#include "core/ScheduleStore.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

void tellUser() {
    const QString folder = QDir::toNativeSeparators(QFileInfo(ScheduleFile::path()).absolutePath());
    auto* box = new QMessageBox(
        QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        QStringLiteral("The schedules could not be saved.\n\nYour change was undone; please check that the "
                       "folder \u201C%1\u201D can be written.")
            .arg(folder),
        QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace

ScheduleChange::ScheduleChange() {
    for (const auto& entry : GlobalProperties::ScheduleList) {
        m_before.emplace_back(entry, *entry);
    }
}

bool ScheduleChange::save() {
    if (core::save_chedulesdatabase()) {
        return true;
    }
    GlobalProperties::ScheduleList.clear();
    for (auto& [entry, values] : m_before) {
        *entry = values;
        GlobalProperties::ScheduleList.push_back(entry);
    }
    core::fillListbox();
    tellUser();
    return false;
}
