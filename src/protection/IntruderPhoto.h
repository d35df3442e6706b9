#pragma once

#include <QDateTime>
#include <QString>

namespace GlobalMethodes {

// Whether a refused attempt gets a photo now: the option is on, the camera can be used and no photo is
// being taken. The log event says "Photo evidence was taken." exactly then.
bool intruderPhotoCanStart();

// Takes the intruder photo of a refused attempt of `appName`, named from `stamp`, when
// intruderPhotoCanStart() holds.
void takePhoto(const QString& appName, const QDateTime& stamp);

} // namespace GlobalMethodes
