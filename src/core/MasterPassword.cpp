#include "core/MasterPassword.h"

#include "core/DataFile.h"
#include "core/DataStore.h"
#include "core/Settings.h"
#include "core/PasswordVerifier.h"
#include "core/StoreFile.h"

#include <QDir>
#include <QFileInfo>

namespace core {

bool setMasterPassword(const QString& password) {
    if (password.isEmpty()) {
        Settings::shared().setPasswordVerifier(QString());
        return true;
    }
    const QString verifier = PasswordVerifier::make(password);
    if (verifier.isEmpty()) {
        return false;
    }
    Settings::shared().setPasswordVerifier(verifier);
    return true;
}

bool hasMasterPassword() {
    return !Settings::shared().passwordVerifier().isEmpty() || masterPasswordUnread();
}

bool masterPasswordUnread() {
    const QString path = DataFile::path();
    return !path.isEmpty() && StoreFile::isHeldUnread(path);
}

bool verifyMasterPassword(const QString& entry) {
    const QString verifier = Settings::shared().passwordVerifier();
    if (verifier.isEmpty()) {
        return entry.isEmpty() && !masterPasswordUnread();
    }
    return PasswordVerifier::matches(verifier, entry);
}

bool replaceMasterPassword(const QString& password, QString* problem) {
    const QString earlier = Settings::shared().passwordVerifier();
    if (!setMasterPassword(password)) {
        *problem = QStringLiteral("No secure random numbers could be had to protect it; your password is unchanged.");
        return false;
    }
    if (!Save_Data()) {
        Settings::shared().setPasswordVerifier(earlier);
        *problem = QStringLiteral("The folder %1 could not be written; your password is unchanged.")
                       .arg(QDir::toNativeSeparators(QFileInfo(DataFile::path()).absolutePath()));
        return false;
    }
    return true;
}

} // namespace core
