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

// Shows a warning whose first sentences are `whatHappened` and whose last asks the user to check that the
// folder of the store at `path` can be written. Modal as asked, but does not hold up the caller either.
void saveFailed(const QString& whatHappened, const QString& path, Qt::WindowModality modality = Qt::ApplicationModal);

} // namespace StoreMessage
