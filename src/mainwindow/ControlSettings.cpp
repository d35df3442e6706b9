#include "mainwindow/ControlSettings.h"

#include <QMetaProperty>
#include <QObject>

#include <algorithm>
#include <stdexcept>
#include <string>

void applySettings(QObject* control, ControlSettingList settings) {
    std::stable_sort(settings.begin(), settings.end(), [](const auto& a, const auto& b) {
        return QLatin1String(a.first).compare(QLatin1String(b.first), Qt::CaseInsensitive) < 0;
    });
    const QMetaObject* meta = control->metaObject();
    for (const auto& [name, value] : settings) {
        const int index = meta->indexOfProperty(name);
        if (index < 0 || !meta->property(index).write(control, value)) {
            throw std::invalid_argument(std::string("cannot apply setting ") + name + " to " +
                                        control->objectName().toStdString());
        }
    }
}
