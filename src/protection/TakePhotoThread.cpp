#include "protection/TakePhotoThread.h"

TakePhotoThread::TakePhotoThread(QObject* parent) : QThread(parent) {}

void TakePhotoThread::run() {
    if (Run) {
        Run(this);
    }
}
