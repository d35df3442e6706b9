#pragma once

#include "access/Sheet.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The first-run window: the new user chooses the master password. It holds the whole program until it is
// done or the user quits, so nothing can be protected before a master password exists.
class FirstRunWindow : public Sheet {
    Q_OBJECT

public:
    static FirstRunWindow* instance();
    static FirstRunWindow* existingInstance();

    QLabel* ImageWell1() const { return m_ImageWell1; }
    QLabel* Label9() const { return m_Label9; }
    QPushButton* PushButton2() const { return m_PushButton2; }
    QPushButton* PushButton6() const { return m_PushButton6; }
    QLineEdit* TextField1() const { return m_TextField1; }
    QLineEdit* TextField2() const { return m_TextField2; }
    QLabel* Label5() const { return m_Label5; }

    void ImageWell1_Open(QLabel* well);
    // Next Step: checks the entries, asks for confirmation, sets and saves the master password.
    void PushButton2_Action(QPushButton* button);
    // Quit: ends the program without writing anything.
    void PushButton6_Action(QPushButton* button);

private:
    explicit FirstRunWindow(QWidget* parent);
    void Layout();
    void _CreateControls0();

    static QPointer<FirstRunWindow> s_instance;

    QLabel* m_ImageWell1 = nullptr;
    QLabel* m_Label9 = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QPushButton* m_PushButton6 = nullptr;
    QLineEdit* m_TextField1 = nullptr;
    QLineEdit* m_TextField2 = nullptr;
    QLabel* m_Label5 = nullptr;
};

namespace settingsaccess {

// Opens the first-run window (once; a second call brings it forward).
void showFirstRunWindow();

} // namespace settingsaccess
