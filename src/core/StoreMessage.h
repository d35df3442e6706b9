#pragma once

#include <QString>
#include <Qt>

// Tells the user that a store could not be read and where its damaged copy was kept, or that it could not
// be saved.
namespace StoreMessage {

// Moves the damaged store at `path` aside and shows a warning whose first sentence is `whatHappened` and
// whose second names the kept copy, or says that the file stayed at `path` when it could not be moved.
// The message is modal but does not hold up the caller, so the start-up goes on and protection comes up
// behind it. A store met while the lock window may be up asks for Qt::NonModal.
void keepDamagedAside(const QString& path, const QString& whatHappened,
                      Qt::WindowModality modality = Qt::ApplicationModal);

// Shows a warning whose first sentence is `whatHappened` and whose second says that the store at `path`, which
// could not be read for the reason `why`, was left as it is and is not written over. Modal as
// keepDamagedAside().
void leftUnread(const QString& path, const QString& whatHappened, const QString& why,
                Qt::WindowModality modality = Qt::ApplicationModal);

// Shows a warning whose first sentence is `whatHappened` and whose second says that the folder at `path` could
// not be opened for the reason `why` and was left as it is. Modal as keepDamagedAside().
void folderLeftUnopened(const QString& path, const QString& whatHappened, const QString& why,
                        Qt::WindowModality modality = Qt::ApplicationModal);

// Shows a warning whose first sentences are `whatHappened` and whose last asks the user to check that the
// folder of the store at `path` can be written, or, for a store that could not be read, that it can be read.
// Modal as asked, but does not hold up the caller either.
void saveFailed(const QString& whatHappened, const QString& path, Qt::WindowModality modality = Qt::ApplicationModal);

} // namespace StoreMessage
