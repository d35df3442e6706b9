#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's handlers of folders, files and web pages: what the windows under test ask
// the desktop to open is recorded here, and nothing comes up on the desktop of whoever runs the tests.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~OpenedUrls() override;

    // Takes over opening for the rest of the application object's life.
    static void install();
    // What was asked to be opened since the last call, oldest first.
    static QList<QUrl> take();

public slots:
    void open(const QUrl& url);
};
