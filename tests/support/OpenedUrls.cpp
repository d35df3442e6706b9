#include "support/OpenedUrls.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include <utility>

namespace {

const QString kSchemes[] = {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};

QList<QUrl>& opened() {
    static QList<QUrl> urls;
    return urls;
}

} // namespace

void OpenedUrls::install() {
    auto* handler = new OpenedUrls(QCoreApplication::instance());
    for (const QString& scheme : kSchemes) {
        QDesktopServices::setUrlHandler(scheme, handler, "open");
    }
}

OpenedUrls::~OpenedUrls() {
    for (const QString& scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

QList<QUrl> OpenedUrls::take() {
    return std::exchange(opened(), {});
}

void OpenedUrls::open(const QUrl& url) {
    opened().append(url);
}
