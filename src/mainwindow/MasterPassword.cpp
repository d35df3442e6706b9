#include "mainwindow/MasterPassword.h"

#include "core/DataFile.h"
#include "core/PasswordVerifier.h"
#include "mainwindow/DataStore.h"
#include "mainwindow/Window1.h"

#include <QDir>
#include <QFileInfo>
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

bool replaceMasterPassword(const QString& password, QString* problem) {
    QLineEdit* field = Window1::instance()->PrefPassword();
    const QString earlier = field->text();
    if (!setMasterPassword(password)) {
        *problem = QStringLiteral("No secure random numbers could be had to protect it; your password is unchanged.");
        return false;
    }
    if (!Save_Data()) {
        field->setText(earlier);
        *problem = QStringLiteral("The folder %1 could not be written; your password is unchanged.")
                       .arg(QDir::toNativeSeparators(QFileInfo(DataFile::path()).absolutePath()));
        return false;
    }
    return true;
}

} // namespace GlobalMethodes
