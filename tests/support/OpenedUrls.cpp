#include "support/OpenedUrls.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include <utility>

namespace {

QList<QUrl>& opened() {
    static QList<QUrl> urls;
    return urls;
}

} // namespace

void OpenedUrls::install() {
    auto* handler = new OpenedUrls(QCoreApplication::instance());
    for (const QString& scheme : {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}) {
        QDesktopServices::setUrlHandler(scheme, handler, "open");
    }
}

QList<QUrl> OpenedUrls::take() {
    return std::exchange(opened(), {});
}

void OpenedUrls::open(const QUrl& url) {
    opened().append(url);
}
