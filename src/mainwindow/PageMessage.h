#pragma once

#include <QMessageBox>
#include <QString>

// Messages of the main window's pages. A message is modal to the program but does not hold up the
// code that shows it: the program (and its lock road) keeps running behind it.
namespace PageMessage {

QMessageBox* show(const QString& text, QMessageBox::Icon icon = QMessageBox::Information);

} // namespace PageMessage
