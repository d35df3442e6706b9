// Prints the camera status that the device files in the folder named by its argument give to whoever
// runs it: a test runs it as another user to meet a device that user may not open.
#include "platform/linux/QtCamera.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const platform::QtCamera camera(QString::fromLocal8Bit(argv[1]));
    std::printf("%d\n", camera.authorizationStatus());
    return 0;
}
