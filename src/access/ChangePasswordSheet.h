#pragma once

#include "access/Sheet.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// Replaces the master password: the new one twice, at least five characters. Opened from the main
// window's change-password link, which only an unlocked gate enables. One instance at a time; closing
// it discards it.
class ChangePasswordSheet : public Sheet {
    Q_OBJECT

public:
    static ChangePasswordSheet* instance();
    static ChangePasswordSheet* existingInstance();

    QLineEdit* TextPW() const { return m_TextPW; }
    QPushButton* PushButton2() const { return m_PushButton2; }
    QLineEdit* TextPW1() const { return m_TextPW1; }
    QPushButton* PushButton1() const { return m_PushButton1; }

    // Cancel: nothing changes.
    void PushButton2_Action(QPushButton* button);
    bool TextPW1_KeyDown(QLineEdit* field, const QString& key);
    // OK: checks the two entries and replaces the master password.
    void PushButton1_Action(QPushButton* button);

private:
    explicit ChangePasswordSheet(QWidget* parent);
    void Layout();
    void _CreateControls0();
    void confirm();

    static QPointer<ChangePasswordSheet> s_instance;

    QLineEdit* m_TextPW = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QLineEdit* m_TextPW1 = nullptr;
    QPushButton* m_PushButton1 = nullptr;
};
