#include "core/DataStore.h"

#include "core/DataFile.h"
#include "core/GlobalProperties.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Settings.h"
#include "core/StoreFile.h"
#include "core/StoreMessage.h"
#include "core/ProtectedList.h"
#include "core/ShownApplication.h"

#include <QByteArray>

#include <optional>

namespace {

void loadApplications(const QList<DataFile::Application>& applications) {
    QList<ProtectedList::Entry> entries = ProtectedList::shared().entries();
    for (const DataFile::Application& application : applications) {
        entries.append({application.processName, application.path, application.displayName,
                        ShownApplication::of(application).iconSource()});
    }
    ProtectedList::shared().setEntries(entries);
    if (MainWindowServices* window = mainWindowServices()) {
        window->addApplicationRows(applications);
    }
}

void showFirstRunWindow() {
    if (MainWindowServices* window = mainWindowServices()) {
        window->showFirstRunWindow();
    }
}

// Returns true when the password came in the earlier form (the password itself in Base64) and was turned
// into a verifier, so the file must be written again.
bool loadPassword(DataFile::Content& content) {
    if (!content.verifier.isEmpty()) {
        Settings::shared().setPasswordVerifier(content.verifier);
        return false;
    }
    const bool converted = core::setMasterPassword(content.earlierPassword) && !content.earlierPassword.isEmpty();
    // The plain password must not linger in freed memory.
    content.earlierPassword.fill(QLatin1Char('\0'));
    return converted;
}

// Nothing of a damaged file is taken: its bytes go aside, the user is told, and the program starts as if
// there had never been a file, so the first run sets a master password again.
void startOverFromDamagedFile(const QString& path) {
    StoreMessage::keepDamagedAside(path, QStringLiteral("The list of protected applications and the master password "
                                                        "could not be read, so no application is protected until you "
                                                        "set them again."));
    showFirstRunWindow();
}

} // namespace

namespace core {

bool Save_Data() {
    const QByteArray text = DataFile::format(ProtectedList::shared().stored(), Settings::shared().passwordVerifier());
    return StoreFile::writeAtomically(DataFile::path(), text);
}

bool Load_Data() {
    const QString path = DataFile::path();
    if (path.isEmpty()) {
        return true;
    }
    QByteArray bytes;
    QString why;
    switch (StoreFile::read(path, StoreFile::kSmallStoreCap, bytes, &why)) {
    case StoreFile::ReadResult::Missing:
        showFirstRunWindow();
        return true;
    case StoreFile::ReadResult::Damaged:
        startOverFromDamagedFile(path);
        return true;
    case StoreFile::ReadResult::Unreadable:
        // The file holds a master password all the same: no first run may set another one over it.
        StoreMessage::leftUnread(path,
                                 QStringLiteral("The list of protected applications and the master password could "
                                                "not be read, so no application is protected until Sentrel is "
                                                "started again."),
                                 why);
        return true;
    case StoreFile::ReadResult::Read:
        break;
    }
    std::optional<DataFile::Content> content = DataFile::parse(bytes);
    if (!content) {
        startOverFromDamagedFile(path);
        return true;
    }
    loadApplications(content->applications);
    if (loadPassword(*content)) {
        // The earlier form kept the password itself; the verifier replaces it on disk at once.
        Save_Data();
    }
    if (!hasMasterPassword()) {
        // Protected applications must never stand behind an empty password.
        showFirstRunWindow();
    }
    return true;
}

} // namespace core
