#include "core/AppServices.h"

#include "platform/Services.h"

AppServices* App() {
    return platform::Services::find<AppServices>();
}
