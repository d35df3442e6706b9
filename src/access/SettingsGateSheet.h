#pragma once

#include "access/Sheet.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the master password before the settings open. One instance at a time; closing it discards it,
// so each showing starts with an empty field.
class SettingsGateSheet : public Sheet {
    Q_OBJECT

public:
    // The live sheet, built on first use.
    static SettingsGateSheet* instance();
    // The live sheet, or null.
    static SettingsGateSheet* existingInstance();

    QLineEdit* TextPW() const { return m_TextPW; }
    QPushButton* PushButton2() const { return m_PushButton2; }
    QPushButton* PushButton3() const { return m_PushButton3; }
    QLabel* Label1() const { return m_Label1; }

    bool TextPW_KeyDown(QLineEdit* field, const QString& key);
    // Quit: the settings stay locked and the main window's close handling runs.
    void PushButton2_Action(QPushButton* button);
    // OK: tests the entry.
    void PushButton3_Action(QPushButton* button);

private:
    explicit SettingsGateSheet(QWidget* parent);
    void Layout();
    void _CreateControls0();
    void testEntry();

    static QPointer<SettingsGateSheet> s_instance;

    QLineEdit* m_TextPW = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QPushButton* m_PushButton3 = nullptr;
    QLabel* m_Label1 = nullptr;
};
