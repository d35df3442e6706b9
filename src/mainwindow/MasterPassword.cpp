#include "mainwindow/MasterPassword.h"

#include "core/PasswordVerifier.h"
#include "mainwindow/Window1.h"

#include <QLineEdit>

namespace GlobalMethodes {

bool setMasterPassword(const QString& password) {
    if (password.isEmpty()) {
        Window1::instance()->PrefPassword()->clear();
        return true;
    }
    const QString verifier = PasswordVerifier::make(password);
    if (verifier.isEmpty()) {
        return false;
    }
    Window1::instance()->PrefPassword()->setText(verifier);
    return true;
}

bool hasMasterPassword() {
    return !Window1::instance()->PrefPassword()->text().isEmpty();
}

bool verifyMasterPassword(const QString& entry) {
    const QString verifier = Window1::instance()->PrefPassword()->text();
    if (verifier.isEmpty()) {
        return entry.isEmpty();
    }
    return PasswordVerifier::matches(verifier, entry);
}

} // namespace GlobalMethodes
