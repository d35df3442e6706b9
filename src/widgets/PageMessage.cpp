#include "widgets/PageMessage.h"

#include <QGuiApplication>

namespace PageMessage {

QMessageBox* show(const QString& text, QMessageBox::Icon icon, Qt::WindowModality modality) {
    auto* box = new QMessageBox(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    // Messages carry names from desktop entries and file names; none of them is markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modality);
    box->show();
    return box;
}

} // namespace PageMessage
