#include "access/SettingsGateSheet.h"

#include "access/SettingsGate.h"
#include "core/AppServices.h"
#include "core/LogStore.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Translations.h"
#include "widgets/LayoutScale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<SettingsGateSheet> SettingsGateSheet::s_instance;

namespace {

// The name the settings' own failed entries are logged under.
const char* const kSettingsLogName = "Sentrel";

} // namespace

SettingsGateSheet* SettingsGateSheet::instance() {
    if (!s_instance) {
        MainWindowServices* window = mainWindowServices();
        s_instance = new SettingsGateSheet(window != nullptr ? window->widget() : nullptr);
    }
    return s_instance;
}

SettingsGateSheet* SettingsGateSheet::existingInstance() {
    return s_instance;
}

SettingsGateSheet::SettingsGateSheet(QWidget* parent) : Sheet(parent, QSize(640, 123), Qt::WindowModal) {
    Layout();
    _CreateControls0();
}

void SettingsGateSheet::Layout() {
    setObjectName(QStringLiteral("SettingsGateSheet"));
    setWindowTitle(QStringLiteral("Sentrel!"));
    // Both sheets bear the program's title; screen readers tell them apart by what they ask.
    setAccessibleName(Translations::t_EnterPassword());
}

void SettingsGateSheet::_CreateControls0() {
    m_TextPW = addPasswordField("TextPW", Translations::t_EnterPassword(), QRect(20, 35, 600, 23));
    m_PushButton2 = addButton("PushButton2", Translations::t_Quit(), QRect(15, 78, 100, 25));
    m_PushButton3 = addButton("PushButton3", QStringLiteral("OK"), QRect(525, 78, 100, 25));

    m_Label1 = new QLabel(
        QStringLiteral("Before we go any further, we need to be sure that you have permission to make changes."), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setGeometry(scaled(QRect(20, 3, 599, 28)));
    QFont font(QStringLiteral("Helvetica Light"));
    font.setWeight(QFont::Light);
    // Sizes are the design's points, which are pixels at the desktop's standard density.
    m_Label1->setFont(LayoutScale::sized(font, 13, false, layoutScale()));
    m_Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setTabOrder(m_TextPW, m_PushButton2);
    setTabOrder(m_PushButton2, m_PushButton3);
    m_TextPW->setFocus();

    onKeyDown(m_TextPW, [this](QLineEdit* field, const QString& key) { return TextPW_KeyDown(field, key); });
    connect(m_PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(m_PushButton2); });
    connect(m_PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(m_PushButton3); });
}

bool SettingsGateSheet::TextPW_KeyDown(QLineEdit*, const QString& key) {
    if (isConfirmKey(key)) {
        testEntry();
    }
    return false;
}

void SettingsGateSheet::PushButton3_Action(QPushButton*) {
    testEntry();
}

void SettingsGateSheet::testEntry() {
    if (core::verifyMasterPassword(m_TextPW->text()) && core::hasMasterPassword()) {
        m_TextPW->clear();
        close();
        SettingsGate::unlock();
        return;
    }
    m_TextPW->clear();
    // Recorded like a refused entry at the lock window, naming the settings; the entry itself never is.
    core::append_Log(QLatin1String(kSettingsLogName), Translations::t_passwordentryfailed(), false, false);
    tell(QStringLiteral("Incorrect password"), QStringLiteral("Please enter correct password."), m_TextPW);
}

void SettingsGateSheet::PushButton2_Action(QPushButton*) {
    // The main window is not shown first: nothing of the settings is seen without the password.
    close();
    if (AppServices* app = App()) {
        app->waitTicks(3);
    }
    if (MainWindowServices* window = mainWindowServices()) {
        window->widget()->close();
    }
}
