#include "schedules/WindowSchedules.h"

#include "schedules/ContainerSettings.h"

#include <QPointer>

namespace {

QPointer<WindowSchedules> s_instance;

} // namespace

WindowSchedules* WindowSchedules::instance() {
    if (!s_instance) {
        s_instance = new WindowSchedules();
    }
    return s_instance;
}

WindowSchedules* WindowSchedules::existingInstance() {
    return s_instance;
}

WindowSchedules::WindowSchedules() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("WindowSchedules"));
    setWindowTitle(QStringLiteral("Untitled"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setSizeGripEnabled(false);
    m_ContainerSettings1 = new ContainerSettings(this);
    m_ContainerSettings1->setObjectName(QStringLiteral("ContainerSettings1"));
    m_ContainerSettings1->move(0, 0);
    connect(m_ContainerSettings1, &ContainerSettings::setPressed, this, &QDialog::accept);
}
