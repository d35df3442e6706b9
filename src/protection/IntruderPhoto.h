#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class PhotoTimer;

namespace protection {

// Whether a refused attempt gets a photo now: the option is on, the camera can be used and no photo is
// being taken. The log event says "Photo evidence was taken." exactly then.
bool intruderPhotoCanStart();

// Takes the intruder photo of a refused attempt of `appName`, named from `stamp`, when
// intruderPhotoCanStart() holds.
void takePhoto(const QString& appName, const QDateTime& stamp);

// The photo's run on `thread` (ProtectionProperties::photoTimer): the camera is started, and a still is
// written as GlobalProperties::photoFileName once the camera has had time to start.
void runPhotoThread(PhotoTimer* thread);

// The photo's file name: the stamp's long date, short time and the application's name, ".jpg", with
// every ":" turned into "." and every "/" into "_", so it matches its log row.
QString photoName(const QString& appName, const QDateTime& stamp);

// Writes `image` as a JPEG named `fileName` into the photo folder, which must exist. A photo of that name
// already there is kept: the new one gets a counter before ".jpg". The folder is made private to the
// user and the file readable by the user alone. Returns the path written, or empty.
QString savePhoto(const QImage& image, const QString& fileName);

// The folder of the intruder photos, "Stills" in the application-data folder.
QString stillsFolder();

} // namespace protection
