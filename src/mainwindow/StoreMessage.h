#pragma once

#include <QString>

// Tells the user that a store could not be read and where its damaged copy was kept.
namespace StoreMessage {

// Shows a warning whose first sentence is `whatHappened` and whose second names the kept copy `aside`, or
// says that the file stayed at `path` when it could not be moved. The message is modal but does not hold
// up the caller, so the start-up goes on and protection comes up behind it.
void showDamaged(const QString& whatHappened, const QString& path, const QString& aside);

} // namespace StoreMessage
