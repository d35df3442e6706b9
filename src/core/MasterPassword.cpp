#include "core/MasterPassword.h"

#include "core/DataFile.h"
#include "core/DataStore.h"
#include "core/MainWindowServices.h"
#include "core/PasswordVerifier.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString storedVerifier() {
    const MainWindowServices* window = MainWindow();
    return window != nullptr ? window->passwordVerifier() : QString();
}

} // namespace

namespace GlobalMethodes {

bool setMasterPassword(const QString& password) {
    MainWindowServices* window = MainWindow();
    if (window == nullptr) {
        return false;
    }
    if (password.isEmpty()) {
        window->setPasswordVerifier(QString());
        return true;
    }
    const QString verifier = PasswordVerifier::make(password);
    if (verifier.isEmpty()) {
        return false;
    }
    window->setPasswordVerifier(verifier);
    return true;
}

bool hasMasterPassword() {
    return !storedVerifier().isEmpty();
}

bool verifyMasterPassword(const QString& entry) {
    // Without the window there is no verifier to check against, which must never let an entry through.
    if (MainWindow() == nullptr) {
        return false;
    }
    const QString verifier = storedVerifier();
    if (verifier.isEmpty()) {
        return entry.isEmpty();
    }
    return PasswordVerifier::matches(verifier, entry);
}

bool replaceMasterPassword(const QString& password, QString* problem) {
    const QString earlier = storedVerifier();
    if (!setMasterPassword(password)) {
        *problem = QStringLiteral("No secure random numbers could be had to protect it; your password is unchanged.");
        return false;
    }
    if (!Save_Data()) {
        MainWindow()->setPasswordVerifier(earlier);
        *problem = QStringLiteral("The folder %1 could not be written; your password is unchanged.")
                       .arg(QDir::toNativeSeparators(QFileInfo(DataFile::path()).absolutePath()));
        return false;
    }
    return true;
}

} // namespace GlobalMethodes
