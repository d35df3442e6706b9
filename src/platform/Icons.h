#pragma once

#include <QPixmap>
#include <QString>

namespace platform {

class Icons {
public:
    virtual ~Icons() = default;

    // The icon of a desktop entry (its Icon= from the icon theme) or of a file (its type's icon), at most
    // pixelSize wide and high; null when none can be found.
    virtual QPixmap iconFor(const QString& path, int pixelSize) const = 0;
};

} // namespace platform
