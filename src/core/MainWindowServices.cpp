#include "core/MainWindowServices.h"

#include "platform/Services.h"

MainWindowServices* MainWindow() {
    return platform::Services::find<MainWindowServices>();
}
