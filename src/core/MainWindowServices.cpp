#include "core/MainWindowServices.h"

#include "platform/Services.h"

MainWindowServices* mainWindowServices() {
    return platform::Services::find<MainWindowServices>();
}
