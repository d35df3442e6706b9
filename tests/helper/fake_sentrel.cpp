// Stands in for the main program in the helper's tests. Each start appends its process id and the time on
// the monotonic clock to the file named by FAKE_SENTREL_LOG; then it runs until it is ended, or, with
// FAKE_SENTREL_EXIT set, leaves at once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

int main(int argc, char** argv) {
    const QString log = qEnvironmentVariable("FAKE_SENTREL_LOG");
    if (!log.isEmpty()) {
        QFile file(log);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QElapsedTimer clock;
            clock.start();
            file.write(QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                       QByteArray::number(clock.msecsSinceReference()) + '\n');
        }
    }
    if (qEnvironmentVariableIsSet("FAKE_SENTREL_EXIT")) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    return app.exec();
}
