#include "access/Sheet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

Sheet::Sheet(QWidget* parent, QSize content, Qt::WindowModality modality) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(modality);
    setFixedSize(content);
    setSizeGripEnabled(false);
}

void Sheet::onKeyDown(QLineEdit* field, std::function<bool(QLineEdit*, const QString&)> handler) {
    m_keyField = field;
    m_keyHandler = std::move(handler);
    field->installEventFilter(this);
}

void Sheet::tell(const QString& first, const QString& second) {
    QMessageBox box(QMessageBox::NoIcon, QString(), first + QStringLiteral("\n\n") + second, QMessageBox::Ok, this);
    box.exec();
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_keyField && event->type() == QEvent::KeyPress && m_keyHandler) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool confirm = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QString typed = key->key() == Qt::Key_Return  ? QStringLiteral("\r")
                              : key->key() == Qt::Key_Enter ? QStringLiteral("\x03")
                                                            : key->text();
        if (!key->isAutoRepeat() || !confirm) {
            m_keyHandler(m_keyField, typed);
        }
        if (confirm) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

qsizetype characterCount(const QString& text) {
    return text.toUcs4().size();
}
