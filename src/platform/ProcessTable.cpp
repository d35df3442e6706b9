#include "ProcessTable.h"

namespace platform {

QList<ProcessInfo> ProcessTable::processesNamed(const QString& name) const {
    QList<ProcessInfo> named;
    for (const ProcessInfo& info : processes()) {
        if (info.name == name) {
            named.append(info);
        }
    }
    return named;
}

} // namespace platform
