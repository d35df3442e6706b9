#include "access/FirstRunWindow.h"

#include "core/FirstRun.h"
#include "core/MainWindowServices.h"
#include "core/MasterPassword.h"
#include "core/Pictures.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "widgets/LayoutScale.h"
#include "widgets/lists/Appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

QPointer<FirstRunWindow> FirstRunWindow::s_instance;

namespace {

constexpr int kIconSize = 128;

QLabel* textLabel(const char* name, const QString& text, QWidget* parent, QRect rect, int pointSize, QRgb colour,
                  Qt::Alignment alignment, double scale) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    rect = LayoutScale::scaled(rect, scale);
    label->setGeometry(rect);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Helvetica Light"));
    font.setWeight(QFont::Light);
    // Sizes are the design's points, which are pixels at the desktop's standard density.
    font = LayoutScale::sized(font, pointSize, false, scale);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    QPalette palette = label->palette();
    // Black text takes a dark desktop's text colour; the warning's red reads on either.
    palette.setColor(QPalette::WindowText, colour == 0x000000 ? designColour(palette, colour, QPalette::WindowText)
                                                              : QColor::fromRgb(colour));
    label->setPalette(palette);
    // Where the desktop substitutes a wider face, the text steps down in size rather than losing its last
    // line under the fields below.
    while (label->heightForWidth(rect.width()) > rect.height() && font.pixelSize() > 9) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }
    return label;
}

} // namespace

FirstRunWindow* FirstRunWindow::instance() {
    if (!s_instance) {
        MainWindowServices* window = mainWindowServices();
        s_instance = new FirstRunWindow(window != nullptr ? window->widget() : nullptr);
    }
    return s_instance;
}

FirstRunWindow* FirstRunWindow::existingInstance() {
    return s_instance;
}

FirstRunWindow::FirstRunWindow(QWidget* parent) : Sheet(parent, QSize(598, 330), Qt::ApplicationModal) {
    Layout();
    _CreateControls0();
}

void FirstRunWindow::Layout() {
    setObjectName(QStringLiteral("FirstRunWindow"));
    setWindowTitle(QStringLiteral("Sentrel Setup"));
}

void FirstRunWindow::_CreateControls0() {
    m_ImageWell1 = new QLabel(this);
    m_ImageWell1->setObjectName(QStringLiteral("ImageWell1"));
    m_ImageWell1->setGeometry(scaled(QRect(20, 20, kIconSize, kIconSize)));
    m_ImageWell1->setAlignment(Qt::AlignCenter);
    m_ImageWell1->setFocusPolicy(Qt::NoFocus);
    m_ImageWell1->setAccessibleName(QStringLiteral("Sentrel"));

    m_Label9 = textLabel("Label9", Translations::t_InstallText2(), this, QRect(69, 183, 482, 87), 20, 0xFF0000,
                         Qt::AlignHCenter, layoutScale());

    m_PushButton2 = addButton("PushButton2", Translations::t_NextStep(), QRect(454, 282, 126, 20), true);
    m_PushButton6 = addButton("PushButton6", Translations::t_Quit(), QRect(30, 282, 112, 20));
    m_TextField1 = addPasswordField("TextField1", Translations::t_Password(), QRect(160, 88, 415, 22));
    m_TextField2 = addPasswordField("TextField2", Translations::t_PasswordAgain(), QRect(160, 122, 415, 22));
    // Black on white on a light desktop; a dark one keeps its own field colours and placeholder.
    for (QLineEdit* field : isDarkAppearance(palette()) ? QList<QLineEdit*>() : QList{m_TextField1, m_TextField2}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        field->setPalette(palette);
    }

    m_Label5 = textLabel("Label5", Translations::t_InstallText4(), this, QRect(160, 22, 426, 66), 14, 0x000000,
                         Qt::AlignLeft, layoutScale());

    // Tab runs as the window reads: the two fields, then Quit at the bottom left and Next Step at the right.
    setTabOrder(m_TextField1, m_TextField2);
    setTabOrder(m_TextField2, m_PushButton6);
    setTabOrder(m_PushButton6, m_PushButton2);
    m_TextField1->setFocus();

    connect(m_PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(m_PushButton2); });
    connect(m_PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(m_PushButton6); });
    ImageWell1_Open(m_ImageWell1);
}

void FirstRunWindow::ImageWell1_Open(QLabel* well) {
    const QIcon icon = applicationIcon();
    if (!icon.isNull()) {
        well->setPixmap(icon.pixmap(well->size()));
    }
}

void FirstRunWindow::PushButton2_Action(QPushButton*) {
    const QString first = m_TextField1->text();
    const QString second = m_TextField2->text();
    if (first.isEmpty()) {
        tell(Translations::t_Nopasswordentered(), Translations::t_Pleaseenterpassword(), m_TextField1);
        return;
    }
    if (second.isEmpty()) {
        tell(Translations::t_Nopasswordentered1(), Translations::t_Pleaseenterpassword(), m_TextField2);
        return;
    }
    if (!longEnough(m_TextField1, m_TextField2)) {
        return;
    }
    if (first != second) {
        tell(Translations::t_Passwordsnotmatch(), Translations::t_samepasswordtwice(), m_TextField2);
        return;
    }
    QMessageBox question(QMessageBox::Question, QString(),
                         QStringLiteral("Make sure you do not forget your password!\n\nThere is no way to retrieve it "
                                        "later.\n\nOnly click YES if you want to proceed."),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    if (MainWindowServices* window = mainWindowServices()) {
        window->finishFirstRun();
    }
    core::Save_Prefs();
    QString problem;
    if (!core::replaceMasterPassword(first, &problem)) {
        tell(QStringLiteral("The password could not be saved."), problem, m_TextField1);
        return;
    }
    close();
}

void FirstRunWindow::PushButton6_Action(QPushButton*) {
    if (MainWindowServices* window = mainWindowServices()) {
        window->quitWithoutSaving();
        return;
    }
    QCoreApplication::quit();
}

namespace settingsaccess {

void showFirstRunWindow() {
    FirstRun::requested = true;
    FirstRunWindow* window = FirstRunWindow::instance();
    window->show();
    window->raise();
    window->activateWindow();
    // Start-up goes on and shows the main window after this one; the first run stays in front of it, and a
    // message start-up showed meanwhile (a store that could not be read) in front of the first run.
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
        // Made a window of the first run's, as a window manager keeps a dialog in front of its own window.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible() && widget->parent() == nullptr) {
                widget->setParent(window, widget->windowFlags());
                widget->show();
                widget->raise();
                widget->activateWindow();
            }
        }
    });
}

} // namespace settingsaccess
