#include "access/ChangePasswordSheet.h"

#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Translations.h"

#include <QLineEdit>
#include <QPushButton>

QPointer<ChangePasswordSheet> ChangePasswordSheet::s_instance;

ChangePasswordSheet* ChangePasswordSheet::instance() {
    if (!s_instance) {
        MainWindowServices* window = mainWindowServices();
        s_instance = new ChangePasswordSheet(window != nullptr ? window->widget() : nullptr);
    }
    return s_instance;
}

ChangePasswordSheet* ChangePasswordSheet::existingInstance() {
    return s_instance;
}

ChangePasswordSheet::ChangePasswordSheet(QWidget* parent) : Sheet(parent, QSize(460, 121), Qt::WindowModal) {
    Layout();
    _CreateControls0();
}

void ChangePasswordSheet::Layout() {
    setObjectName(QStringLiteral("ChangePasswordSheet"));
    setWindowTitle(QStringLiteral("Sentrel!"));
    // Both sheets bear the program's title; screen readers tell them apart by what they ask.
    setAccessibleName(Translations::t_ChangePassword());
}

void ChangePasswordSheet::_CreateControls0() {
    m_TextPW = addPasswordField("TextPW", Translations::t_EnterNewPassword(), QRect(20, 22, 420, 23));
    // Left of the design's place, where it touched OK: the two buttons stand apart.
    m_PushButton2 = addButton("PushButton2", QStringLiteral("Cancel"), QRect(238, 84, 100, 29));
    m_TextPW1 = addPasswordField("TextPW1", Translations::t_EnterNewPasswordAgain(), QRect(20, 52, 420, 23));
    m_PushButton1 = addButton("PushButton1", QStringLiteral("OK"), QRect(346, 84, 100, 29), true);

    // As the sheet reads: both fields, then the buttons left to right.
    setTabOrder(m_TextPW, m_TextPW1);
    setTabOrder(m_TextPW1, m_PushButton2);
    setTabOrder(m_PushButton2, m_PushButton1);
    m_TextPW->setFocus();

    connect(m_PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(m_PushButton2); });
    connect(m_PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(m_PushButton1); });
    onKeyDown(m_TextPW1, [this](QLineEdit* field, const QString& key) { return TextPW1_KeyDown(field, key); });
}

void ChangePasswordSheet::PushButton2_Action(QPushButton*) {
    close();
}

bool ChangePasswordSheet::TextPW1_KeyDown(QLineEdit*, const QString& key) {
    if (isConfirmKey(key)) {
        confirm();
    }
    return false;
}

void ChangePasswordSheet::PushButton1_Action(QPushButton*) {
    confirm();
}

void ChangePasswordSheet::confirm() {
    const QString first = m_TextPW->text();
    const QString second = m_TextPW1->text();
    // Return in the first field presses OK before the second is typed: a good password not yet repeated is
    // no short password, the two entries simply differ.
    const bool notRepeated = second.isEmpty() && isLongEnough(first);
    if (!notRepeated && !longEnough(m_TextPW, m_TextPW1)) {
        return;
    }
    if (second != first) {
        m_TextPW->clear();
        m_TextPW1->clear();
        tell(QStringLiteral("Passwords do not match."), QStringLiteral("Please enter the same password twice."),
             m_TextPW);
        return;
    }
    QString problem;
    if (!core::replaceMasterPassword(first, &problem)) {
        tell(QStringLiteral("The new password could not be saved."), problem, m_TextPW);
        return;
    }
    m_TextPW->clear();
    m_TextPW1->clear();
    close();
}
