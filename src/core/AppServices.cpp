#include "core/AppServices.h"

#include <QCoreApplication>

AppServices* App() {
    return dynamic_cast<AppServices*>(QCoreApplication::instance());
}
