#include "widgets/PasswordFieldAccessibility.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QStyle>

#include <memory>

namespace PasswordFieldAccessibility {

namespace {

int s_depth = 0;
QAccessible::UpdateHandler s_next = nullptr;

void maskEvent(QAccessibleEvent* event);

// What was there before the mask sees the event: a handler installed earlier, else Qt's own bridge.
void forward(QAccessibleEvent* event) {
    if (s_next != nullptr) {
        s_next(event);
        return;
    }
    // Qt has already applied a table's model change before handing the event on; sending it again would
    // apply it twice and muddle the table's cells, so that notice is left out while a password is typed.
    if (event->type() == QAccessible::TableModelChanged) {
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&maskEvent);
}

QString masked(const QLineEdit& field, qsizetype length) {
    const QChar mask(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    return field.echoMode() == QLineEdit::NoEcho ? QString() : QString(length, mask.isNull() ? QChar(u'*') : mask);
}

void maskEvent(QAccessibleEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(event->object());
    if (field == nullptr || field->echoMode() == QLineEdit::Normal) {
        forward(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent copy(field, inserted->changePosition(),
                                        masked(*field, inserted->textInserted().size()));
        forward(&copy);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent copy(field, removed->changePosition(),
                                        masked(*field, removed->textRemoved().size()));
        forward(&copy);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent copy(field, updated->changePosition(), masked(*field, updated->textRemoved().size()),
                                        masked(*field, updated->textInserted().size()));
        forward(&copy);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto* changed = static_cast<QAccessibleValueChangeEvent*>(event);
        QAccessibleValueChangeEvent copy(field, masked(*field, changed->value().toString().size()));
        forward(&copy);
        return;
    }
    default:
        forward(event);
        return;
    }
}

// Holds a Masking while its field has the focus.
class FocusGuard : public QObject {
public:
    explicit FocusGuard(QLineEdit* field) : QObject(field) {
        field->installEventFilter(this);
        if (field->hasFocus()) {
            m_masking = std::make_unique<Masking>();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && !m_masking) {
            m_masking = std::make_unique<Masking>();
        } else if (event->type() == QEvent::FocusOut) {
            m_masking.reset();
        }
        return false;
    }

private:
    std::unique_ptr<Masking> m_masking;
};

} // namespace

void guard(QLineEdit* field) {
    new FocusGuard(field);
}

Masking::Masking() {
    if (s_depth++ == 0) {
        s_next = QAccessible::installUpdateHandler(&maskEvent);
    }
}

Masking::~Masking() {
    if (--s_depth == 0) {
        // A handler installed over the mask meanwhile stays.
        if (const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(s_next);
            current != &maskEvent) {
            QAccessible::installUpdateHandler(current);
        }
        s_next = nullptr;
    }
}

} // namespace PasswordFieldAccessibility
