#include "helper/App.h"

#include <QTimer>

int main(int argc, char** argv) {
    kestrix::App app(argc, argv);
    QTimer::singleShot(0, &app, &kestrix::App::Event_Open);
    return app.exec();
}
