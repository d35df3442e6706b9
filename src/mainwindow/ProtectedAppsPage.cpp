// The protected-applications page: the list of protected applications, adding them by drop or with the
// plus button, removing them with the minus button or the Delete keys.
#include "mainwindow/MainWindow.h"

#include "core/DataFile.h"
#include "core/DataStore.h"
#include "core/FileTypes.h"
#include "core/GlobalProperties.h"
#include "core/Pictures.h"
#include "core/ProtectedList.h"
#include "core/ShownApplication.h"
#include "core/Translations.h"
#include "core/WatchObstacleText.h"
#include "mainwindow/PageHeader.h"
#include "platform/ApplicationEntries.h"
#include "platform/ApplicationProbe.h"
#include "platform/Services.h"
#include "platform/Workspace.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutScale.h"
#include "widgets/PageMessage.h"
#include "widgets/lists/CaptionFit.h"
#include "widgets/lists/DragItem.h"
#include "widgets/lists/ScrollingListbox.h"
#include "widgets/lists/PlusMinusControl.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Adds the row of one protected application at the end of the list: its name, its program under it, and
// its icon. The row's tag is the file the icon comes from: its desktop entry, else its program.
void addProtectedRow(ScrollingListbox& list, const ShownApplication& shown) {
    list.AddRow(QString());
    list.setCell(list.LastIndex(), 1, shown.name);
    // The program, not the entry: it is what is protected, and it stays the same whether or not the entry
    // is found again.
    list.setCell(list.LastIndex(), 2, shown.program);
    list.setCellHelpTag(list.LastIndex(), 0, shown.program); // the whole path, where the row elides it
    list.setRowTag(list.LastIndex(), shown.iconSource());
}

// The protected list and its rows as they stood before an edit, to go back to when it cannot be saved.
struct ListState {
    QList<ProtectedList::Entry> entries;
    QList<ShownApplication> rows;

    static ListState current(const ScrollingListbox& list) {
        ListState state{ProtectedList::shared().entries(), {}};
        for (int row = 0; row < list.ListCount(); ++row) {
            const QString program = list.Cell(row, 2);
            const QString iconSource = list.RowTag(row).toString();
            state.rows.append({list.Cell(row, 1), iconSource == program ? QString() : iconSource, program});
        }
        return state;
    }

    bool operator==(const ListState&) const = default;

    void restore(ScrollingListbox& list) const {
        ProtectedList::shared().setEntries(entries);
        list.DeleteAllRows();
        for (const ShownApplication& row : rows) {
            addProtectedRow(list, row);
        }
        list.doRefresh();
    }
};

enum class Outcome { Added, Skipped, Refused };

// Sentrel itself and its helper are never protected: locking them would lock the user out.
bool isOwnProgram(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.completeBaseName().toLower();
    return name == QLatin1String("sentrel") || name == QLatin1String("kestrix") ||
           file.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString addedText(const QString& name) {
    if (GlobalProperties::protectionEnabled) {
        return name + QStringLiteral(" is now password protected.");
    }
    // The button is named as it reads in the current language.
    return name + QStringLiteral(" is added to your protected applications.") + QStringLiteral("\n\n") +
           QStringLiteral("But you still need to enable the protection by clicking on the '%1' button.")
               .arg(Translations::t_enablequenor());
}

void showAlreadyProtected(const QString& path) {
    PageMessage::show(path + QStringLiteral("\n\n") + Translations::t_applicationalreadyprotected());
}

// Told from the item alone, before the probe may launch it: the item is the desktop entry of a protected
// application, or it runs a protected program.
bool isAlreadyProtected(const ScrollingListbox& list, const QString& item) {
    platform::ApplicationEntries& entries = platform::applicationEntries();
    const QStringList programs = entries.programsOf(item);
    for (int row = 0; row < list.ListCount(); ++row) {
        if (programs.contains(list.Cell(row, 2)) || entries.isSameEntry(item, list.RowTag(row).toString())) {
            return true;
        }
    }
    return false;
}

// The entry the user chose stands for the application wherever it lies; after a restart the application's
// entry is looked for among the installed ones.
ShownApplication shownWhenAdded(const QString& item, const DataFile::Application& stored) {
    if (!item.endsWith(QLatin1String(".desktop"))) {
        return ShownApplication::of(stored);
    }
    const QString name = stored.displayName.simplified();
    return {name.isEmpty() ? stored.processName : name, item, stored.path};
}

// An application added, to confirm once the list is saved and watched.
struct Added {
    QString name;
    QString program;
};

// Adds one item to the rows and to `entries`; `added` collects what to confirm once the list is saved.
Outcome addApplication(ScrollingListbox& list, const QString& path, QList<ProtectedList::Entry>& entries,
                       QList<Added>& added) {
    if (isOwnProgram(path)) {
        return Outcome::Refused;
    }
    if (isAlreadyProtected(list, path)) {
        showAlreadyProtected(path);
        return Outcome::Refused;
    }
    const platform::ProbedApplication probed = platform::applicationProbe().probe(path);
    if (!probed.found()) {
        PageMessage::show(probed.error, QMessageBox::Warning);
        return Outcome::Skipped;
    }
    if (isOwnProgram(probed.executable)) {
        return Outcome::Refused;
    }
    const QString name = QFileInfo(probed.executable).fileName();
    const bool listed = std::any_of(entries.begin(), entries.end(), [&](const ProtectedList::Entry& entry) {
        return entry.program == probed.executable || entry.processName == name;
    });
    if (listed) {
        showAlreadyProtected(path);
        return Outcome::Refused;
    }
    if (!core::isStorableApplication(name, probed.executable, probed.displayName)) {
        PageMessage::show(
            QStringLiteral("\u201C%1\u201D cannot be protected: its name or path contains \u201C%%%\u201D "
                           "or \u201C***\u201D.")
                .arg(probed.displayName),
            QMessageBox::Warning);
        return Outcome::Skipped;
    }
    const DataFile::Application stored{name, probed.executable, probed.displayName};
    const ShownApplication shown = shownWhenAdded(path, stored);
    addProtectedRow(list, shown);
    entries.append({stored.processName, stored.path, stored.displayName, shown.iconSource()});
    added.append({shown.name, stored.path});
    return Outcome::Added;
}

// Saves an edit of the list; when the file cannot be written the user is told and the list goes back to
// what the file holds. True when the edit stands.
bool saveEdit(ScrollingListbox& list, const ListState& before) {
    const bool saved = ListState::current(list) == before || core::Save_Data();
    if (!saved) {
        before.restore(list);
        PageMessage::show(QStringLiteral("The list of protected applications could not be saved, so it was left as "
                                         "it was."),
                          QMessageBox::Warning);
    }
    return saved;
}

// Only what the launch watcher holds is confirmed as protected. What it cannot hold the notification centre has
// told as the list was handed to it; while nothing is watched at all, it is told here.
void confirmAdded(const QList<Added>& added) {
    const platform::Workspace& workspace = platform::Services::workspace();
    const QStringList unwatched = workspace.unwatchedApplications();
    for (const Added& application : added) {
        if (!workspace.isRunning()) {
            PageMessage::show(application.name + QLatin1Char(' ') + Translations::t_cannotbewatched(),
                              QMessageBox::Warning);
        } else if (!unwatched.contains(application.program)) {
            PageMessage::show(addedText(application.name));
        }
    }
}

// The second line of a row: its program, or why it cannot be watched.
QString rowNote(const QString& program) {
    const platform::Workspace& workspace = platform::Services::workspace();
    if (!workspace.isRunning()) {
        return Translations::t_notewatchstopped();
    }
    const QString note = WatchObstacleText::note(workspace.obstacleTo(program));
    return note.isEmpty() ? program : note;
}

// Icons are looked up once per file: rows are painted often.
QPixmap rowIcon(const QString& path) {
    static QHash<QString, QPixmap> icons;
    auto it = icons.constFind(path);
    if (it == icons.constEnd()) {
        it = icons.insert(path, core::getThumbnail(QFileInfo(path), 96));
    }
    return *it;
}

} // namespace

bool MainWindow::addProtectedApplications(const QStringList& paths) {
    if (isEditingProtectedApps) {
        return false;
    }
    isEditingProtectedApps = true;
    ScrollingListbox& list = *m_ListboxBlockedApps;
    const ListState before = ListState::current(list);
    // The watcher is handed the list once, with every application of the drop.
    QList<ProtectedList::Entry> entries = before.entries;
    QList<Added> added;
    for (const QString& path : paths) {
        if (addApplication(list, path, entries, added) == Outcome::Refused) {
            break;
        }
    }
    list.doRefresh();
    if (entries != before.entries) {
        ProtectedList::shared().setEntries(entries);
    }
    if (saveEdit(list, before)) {
        confirmAdded(added);
    }
    m_Canvas1->update();
    isEditingProtectedApps = false;
    return true;
}

void MainWindow::removeSelectedProtectedApplication() {
    if (isEditingProtectedApps) {
        return;
    }
    ScrollingListbox& list = *m_ListboxBlockedApps;
    const ListState before = ListState::current(list);
    // Rows are read before any goes: removing a selected row moves the selection to its neighbour.
    QList<int> selected;
    for (int row = list.ListCount() - 1; row >= 0; --row) {
        if (list.Selected(row)) {
            selected.append(row);
        }
    }
    QList<ProtectedList::Entry> entries = before.entries;
    for (const int row : selected) {
        list.RemoveRow(row);
        if (row < entries.size()) {
            entries.removeAt(row);
        }
    }
    if (!selected.isEmpty()) {
        ProtectedList::shared().setEntries(entries);
    }
    saveEdit(list, before);
    // The list moves the selection to the next row; a further press of minus (the second of a double
    // click) must not remove an application the user never chose.
    list.setListIndex(-1);
    ListboxBlockedApps_Change(&list);
    m_Canvas1->update();
}

QString MainWindow::protectedRowNote(int row) const {
    return rowNote(m_ListboxBlockedApps->Cell(row, 2));
}

void MainWindow::Canvas1_Paint(Canvas* canvas, QPainter& g, const QList<QRect>&) {
    PageHeader::paintStrip(canvas, g,
                           m_ListboxBlockedApps->ListCount() > 0
                               ? QStringLiteral("Password locked applications")
                               : QStringLiteral("No password protected applications yet"),
                           m_scale);
}

void MainWindow::ListboxBlockedApps_Open(ScrollingListbox* list) {
    // The file types of FileTypes::All take any file; telling applications apart is the probe's work.
    list->AcceptFileDrop(QStringLiteral("*"));
    m_PlusMinusControl1->setMinusEnabled(false);
}

bool MainWindow::ListboxBlockedApps_CellTextPaint(ScrollingListbox* list, QPainter& g, qint64 row, qint64, qint64,
                                                  qint64) {
    // The row's places and its path's size are the design's, grown with the window for a larger font.
    QFont font = list->font();
    font.setBold(true);
    g.setFont(font);
    g.setPen(list->palette().color(list->Selected(int(row)) ? QPalette::HighlightedText : QPalette::Text));
    const int textLeft = scaled(65);
    g.drawText(textLeft, scaled(18), list->Cell(int(row), 1));
    font.setBold(false);
    font.setPointSizeF(10 * m_scale);
    g.setFont(font);
    const QString path = list->Cell(int(row), 2);
    const QString note = protectedRowNote(int(row));
    // A warning is red, except on the selection's colour, where red cannot be read: there it takes the
    // selected text's colour as the name does.
    if (note != path && !list->Selected(int(row))) {
        g.setPen(QColor(0xD0, 0x30, 0x30));
    }
    // A path loses its middle: its start and its program's name tell most. A sentence loses its end, at a word.
    const int room = list->rowTextWidth() - textLeft - scaled(8);
    g.drawText(textLeft, scaled(36),
               note == path ? g.fontMetrics().elidedText(note, Qt::ElideMiddle, room)
                            : elidedAtWord(note, g.fontMetrics(), room));
    const QPixmap icon = rowIcon(list->RowTag(int(row)).toString());
    if (!icon.isNull()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawPixmap(LayoutScale::scaled(QRect(10, 1, 48, 48), m_scale), icon);
    }
    return false;
}

void MainWindow::ListboxBlockedApps_DropObject(ScrollingListbox*, const DragItem& item, qint64) {
    QStringList paths;
    for (const QString& path : item.files()) {
        if (FileTypes::accepts(FileTypes::All(), QFileInfo(path))) {
            paths.append(path);
        }
    }
    addProtectedApplications(paths);
}

void MainWindow::ListboxBlockedApps_KeyUp(ScrollingListbox*, const QString& key) {
    if (key == QString(QChar(8)) || key == QString(QChar(127))) {
        removeSelectedProtectedApplication();
    }
}

void MainWindow::PlusMinusControl1_PlusClicked(PlusMinusControl*) {
    if (isEditingProtectedApps) {
        return;
    }
    QString folder = QStringLiteral("/usr/share/applications");
    if (!QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Select an Application you want to password protect"), folder,
                                     QStringLiteral("Applications (*.desktop);;All files (*)"));
    if (!path.isEmpty()) {
        addProtectedApplications({path});
    }
}

void MainWindow::PlusMinusControl1_MinusClicked(PlusMinusControl*) {
    removeSelectedProtectedApplication();
}

void MainWindow::addApplicationRows(const QList<DataFile::Application>& applications) {
    for (const DataFile::Application& application : applications) {
        addProtectedRow(*m_ListboxBlockedApps, ShownApplication::of(application));
    }
    m_ListboxBlockedApps->doRefresh();
}
