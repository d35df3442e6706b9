#pragma once

#include <QList>
#include <QVariant>

#include <utility>

class QObject;

// A control's layout settings by name, applied as the control's properties in the alphabetical order
// of their names (ignoring case), since some settings act on what others have set.
using ControlSettingList = QList<std::pair<const char*, QVariant>>;

// Throws std::invalid_argument when the control has no such setting, so a mistyped name cannot pass
// unnoticed.
void applySettings(QObject* control, ControlSettingList settings);
