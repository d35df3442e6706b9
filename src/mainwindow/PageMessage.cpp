#include "mainwindow/PageMessage.h"

#include <QGuiApplication>

namespace PageMessage {

QMessageBox* show(const QString& text, QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

} // namespace PageMessage
