#pragma once

#include <QThread>

#include <functional>

// The thread that takes the intruder photo; its work is whatever its owner binds to Run.
class TakePhotoThread : public QThread {
    Q_OBJECT

public:
    explicit TakePhotoThread(QObject* parent = nullptr);

    std::function<void(TakePhotoThread*)> Run;

protected:
    void run() override;
};
