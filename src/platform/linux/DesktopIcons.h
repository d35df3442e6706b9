#pragma once

#include "platform/Icons.h"

namespace platform {

// Icons from desktop entries, the icon theme and the files' MIME types.
class DesktopIcons : public Icons {
public:
    QPixmap iconFor(const QString& path, int pixelSize) const override;
};

} // namespace platform
