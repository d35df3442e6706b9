// The settings column: the protection switch, the options, the change-password link and the photo-folder
// button, with the settings gate's timer; and the binding of the handlers of the main window's pages to their
// controls.
#include "mainwindow/MainWindow.h"
#include "widgets/LayoutScale.h"

#include "access/TrayItem.h"
#include "access/SettingsGate.h"
#include "access/FirstRunWindow.h"
#include "access/ChangePasswordSheet.h"
#include "core/GlobalProperties.h"
#include "core/Pictures.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "core/Settings.h"
#include "mainwindow/HotKeyShortcut.h"
#include "mainwindow/PageHeader.h"
#include "platform/Paths.h"
#include "widgets/Canvas.h"
#include "widgets/PageMessage.h"
#include "widgets/lists/DragItem.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/PlusMinusControl.h"
#include "access/AccessProperties.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <array>

namespace {

// Where the log list and the log page's header strip end and begin, from the page's top.
constexpr int kLogListTop = -16;
constexpr int kLogHeaderBottom = 29;

// Options and the switch reach the settings file as soon as they change, so a program that is killed
// comes back with the user's choices; a change that cannot be saved is undone. The loader's own changes
// are not written back.
void saveChangedSettings(const MainWindow& window) {
    if (!window.isLoadingPreferences) {
        core::savePrefsOrRevert();
    }
}

} // namespace

void MainWindow::bindPageHandlers() {
    connect(m_Canvas1, &Canvas::Paint, this, &MainWindow::Canvas1_Paint);
    connect(m_ListboxBlockedApps, &Listbox::Open, this, [this] { ListboxBlockedApps_Open(m_ListboxBlockedApps); });
    m_ListboxBlockedApps->CellTextPaint = [this](QPainter& g, int row, int column, int x, int y) {
        return ListboxBlockedApps_CellTextPaint(m_ListboxBlockedApps, g, row, column, x, y);
    };
    // Read as painted: the name, then the program or why it cannot be watched.
    m_ListboxBlockedApps->RowText = [this](int row) {
        return m_ListboxBlockedApps->Cell(row, 1) + QStringLiteral(", ") + protectedRowNote(row);
    };
    connect(m_ListboxBlockedApps, &Listbox::DropObject, this, [this](const DragItem& item, int action) {
        ListboxBlockedApps_DropObject(m_ListboxBlockedApps, item, action);
    });
    connect(m_ListboxBlockedApps, &Listbox::KeyUp, this,
            [this](const QString& key) { ListboxBlockedApps_KeyUp(m_ListboxBlockedApps, key); });
    connect(m_PlusMinusControl1, &PlusMinusControl::PlusClicked, this,
            [this] { PlusMinusControl1_PlusClicked(m_PlusMinusControl1); });
    connect(m_PlusMinusControl1, &PlusMinusControl::MinusClicked, this,
            [this] { PlusMinusControl1_MinusClicked(m_PlusMinusControl1); });

    connect(m_Canvas2, &Canvas::Paint, this, &MainWindow::Canvas2_Paint);
    connect(m_EnableButton, &QPushButton::clicked, this, [this] { EnableButton_Action(m_EnableButton); });
    bindSettings();
    // Unchecking by the loader cannot happen (it starts from unchecked), so each toggle is a real change.
    connect(m_PrefStatusMenu, &QCheckBox::toggled, this, [this] { PrefStatusMenu_Action(m_PrefStatusMenu); });
    for (QCheckBox* box :
         {m_PrefStatusMenu, m_PrefQuitBlockedafterSleep, m_PrefUseTouchID, m_PrefCloseWindow, m_PrefTakePhoto}) {
        connect(box, &QCheckBox::toggled, this, [this] { saveChangedSettings(*this); });
    }
    connect(m_PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Action(m_PushButton7); });

    connect(m_Canvas4, &Canvas::Paint, this, &MainWindow::Canvas4_Paint);
    // The log list starts above the page and runs under the header strip; its rows begin below the strip,
    // so that the first events are not hidden behind it. Both grow with a larger font.
    const int stripBottom = LayoutScale::scaled(QRect(0, 0, 1, kLogHeaderBottom), m_scale).bottom() + 1;
    const int listTop = LayoutScale::scaled(QRect(0, kLogListTop, 1, 1), m_scale).top();
    m_cocoaListbox->setStyleSheet(QStringLiteral("ListBoxTV { padding-top: %1px; }").arg(stripBottom - listTop));
    connect(m_PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(m_PushButton1); });
}

void MainWindow::EnableButton_Action(QPushButton* button) {
    // Switching off is always allowed: a user who removed every application must not be stuck with it on.
    if (!GlobalProperties::protectionEnabled && m_ListboxBlockedApps->ListCount() == 0) {
        PageMessage::show(QStringLiteral("You have not yet added any applications to protect. ") +
                          QStringLiteral("\n\n") + QStringLiteral("Add applications in the right-hand panel."));
        return;
    }
    GlobalProperties::protectionEnabled = !GlobalProperties::protectionEnabled;
    button->setText(GlobalProperties::protectionEnabled ? Translations::t_disablequenor()
                                                        : Translations::t_enablequenor());
    initialiseLaunchOnBoot();
    saveChangedSettings(*this);
}

void MainWindow::PrefStatusMenu_Action(QCheckBox* box) {
    if (box->isChecked()) {
        mainwindow::setKeyShortCut(true);
        // Without the hot key the tray item is the only way back into the settings: it stays.
        if (!mainwindow::hotKeyRegistered()) {
            if (!isLoadingPreferences) {
                PageMessage::show(QStringLiteral("The Hotkey Ctrl+Alt+Super+I is not available on this desktop, or "
                                                 "another program uses it.") +
                                      QStringLiteral("\n\n") +
                                      QStringLiteral("The Status Menu stays, so that you can still reach the "
                                                     "Sentrel! settings."),
                                  QMessageBox::Warning);
            }
            return;
        }
        if (!isLoadingPreferences) {
            PageMessage::show(QStringLiteral("Warning ! When hiding the Status Menu, you can only access the Sentrel! "
                                             "settings by using the Hotkey !") +
                                  QStringLiteral("\n\n") +
                                  QStringLiteral("The default Sentrel! Hotkey is Ctrl+Alt+Super+I"),
                              QMessageBox::Warning);
        }
        if (AccessProperties::eStatusItem) {
            AccessProperties::eStatusItem->Close();
        }
        return;
    }
    mainwindow::showStatusItem();
}

void MainWindow::Canvas2_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    PageHeader::drawCentredTitle(canvas, g, QStringLiteral("Welcome to Sentrel!"), 20, 20, m_scale);
}

std::array<QCheckBox*, Settings::kOptionCount> MainWindow::optionBoxes() const {
    return {m_PrefStatusMenu, m_PrefQuitBlockedafterSleep, m_PrefCloseWindow, m_PrefTakePhoto, m_PrefUseTouchID};
}

// The boxes edit the settings, and show what the stores put there. Connected ahead of the boxes' own handlers,
// so that these, and the settings file, see the settings as the box shows them.
void MainWindow::bindSettings() {
    Settings& settings = Settings::shared();
    const auto boxes = optionBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setChecked(settings.option(Settings::Option(i)));
        connect(boxes[i], &QCheckBox::toggled, this,
                [i](bool on) { Settings::shared().setOption(Settings::Option(i), on); });
    }
    connect(&settings, &Settings::optionChanged, this, [this](Settings::Option option, bool on) {
        // The loader's own changes are told apart from clicks while the box follows.
        const bool loading = isLoadingPreferences;
        isLoadingPreferences = true;
        optionBoxes()[size_t(option)]->setChecked(on);
        isLoadingPreferences = loading;
    });
    m_PrefPassword->setText(settings.passwordVerifier());
    connect(&settings, &Settings::passwordVerifierChanged, m_PrefPassword, &QLineEdit::setText);
}

void MainWindow::showSettings(const SettingsFile::Options& options) {
    m_EnableButton->setText(options[0] ? Translations::t_disablequenor() : Translations::t_enablequenor());
}

void MainWindow::setKeyShortCut(bool on) {
    mainwindow::setKeyShortCut(on);
}

void MainWindow::showFirstRunWindow() {
    settingsaccess::showFirstRunWindow();
}

void MainWindow::setSettingsLinksEnabled(bool enabled) {
    m_EnableButton->setEnabled(enabled);
    m_LabelChangePW->setEnabled(enabled);
}

void MainWindow::LabelChangePW_MouseUp(QLabel* label, qint64, qint64) {
    if (!label->isEnabled()) {
        return;
    }
    SettingsGate::bringForward(ChangePasswordSheet::instance());
}

void MainWindow::PushButton7_Action(QPushButton*) {
    platform::Paths::makeStillsFolder();
    QDesktopServices::openUrl(QUrl::fromLocalFile(platform::Paths::stillsFolder()));
}
