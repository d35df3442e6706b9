// Lists the cameras, which starts every GStreamer device provider the machine has, as Sentrel's camera does;
// with --leak it then loses memory of its own from a callback of the event loop. The leak-suppression test
// runs it in a build with AddressSanitizer: the third-party leaks must be suppressed, its own reported.
#include <QCameraDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kLostBytes = 4242;
char* volatile g_lost = nullptr;

__attribute__((noinline)) void leakOnPurpose() {
    for (int i = 0; i < 8; ++i) {
        g_lost = new char[kLostBytes];
        std::memset(g_lost, i, kLostBytes);
    }
    g_lost = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
    QTimer::singleShot(0, &app, [&app, leak] {
        const qsizetype cameras = QMediaDevices::videoInputs().size();
        if (leak) {
            leakOnPurpose();
        }
        app.exit(cameras >= 0 ? 0 : 1);
    });
    return app.exec();
}
