#pragma once

#include <QString>

namespace platform {

// The helper that keeps the main program running: the file name of its executable, installed beside the main
// program, which is also the name of its login item.
inline constexpr char kHelperProgram[] = "kestrix";

// Programs started when the user logs in, and started or ended at once when switched on or off.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    // Makes the helper program `name` (an executable beside this program) known as a login item, switched
    // off unless it was known and switched on before. An item that is known already is written again only
    // when `update` is true or the helper has moved. False when the helper is missing or the item cannot be
    // written.
    virtual bool RegisterHelperApp(const QString& name, bool update) = 0;

    // Switches the registered login item `identifier` on or off. Switching it on also starts the helper now
    // when it is not running yet; switching it off also ends the running helper. False when the item is not
    // registered or cannot be written, or the helper cannot be started.
    virtual bool LoginItemSetEnabled(const QString& identifier, bool enabled) = 0;
};

} // namespace platform
