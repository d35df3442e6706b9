#pragma once

#include <QMessageBox>
#include <QString>

// Messages of the main window's pages, shown as plain text. A message is modal to the program but does not
// hold up the code that shows it: the program (and its lock road) keeps running behind it.
namespace PageMessage {

// A message shown while the lock window is up must not be modal: the lock window stays on top and would
// be blocked by a message hidden behind it.
QMessageBox* show(const QString& text, QMessageBox::Icon icon = QMessageBox::Information,
                  Qt::WindowModality modality = Qt::ApplicationModal);

} // namespace PageMessage
