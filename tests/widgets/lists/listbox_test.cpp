#include "widgets/lists/Listbox.h"

#include "support/TempHome.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The schedules list as the main window lays it out.
void layOutLikeTheSchedules(Listbox& list) {
    list.resize(417, 471);
    const std::pair<const char*, QVariant> settings[] = {
        {"AllowAutoHideScrollbars", true}, {"ColumnCount", 1},     {"ColumnWidths", ""},
        {"DefaultRowHeight", 50},          {"HasBorder", false},   {"HasHeader", false},
        {"HasVerticalScrollbar", true},    {"HeadingIndex", -1},   {"RequiresSelection", false},
        {"RowSelectionType", 0},           {"FontName", "System"}, {"FontSize", 0},
    };
    for (const auto& [name, value] : settings) {
        EXPECT_TRUE(list.setProperty(name, value)) << name;
    }
}

QString writeFile(const QString& folder, const QString& name) {
    QFile file(QDir(folder).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    return file.fileName();
}

// Drops data the way a drag ends over a widget: it enters, moves and is dropped.
void dropOn(QWidget* target, const QPoint& pos, QMimeData* data) {
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

TEST(Listbox, RowsCellsAndChecks) {
    Listbox list;
    layOutLikeTheSchedules(list);
    QSignalSpy open(&list, &Listbox::Open);
    list.open();
    EXPECT_EQ(open.count(), 1);

    list.AddRow("");
    list.setCellCheck(list.LastIndex(), 0, true);
    list.AddRow(QStringList{"second", "ignored beyond the columns"});
    EXPECT_EQ(list.LastIndex(), 1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_TRUE(list.CellCheck(0, 0));
    EXPECT_FALSE(list.CellCheck(1, 0));
    EXPECT_EQ(list.Cell(1, 0), "second");
    EXPECT_EQ(list.RowHeight(), 50);
    EXPECT_THROW(list.Cell(2, 0), std::out_of_range);

    QSignalSpy change(&list, &Listbox::Change);
    list.setListIndex(1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_EQ(change.count(), 1);
    list.RemoveRow(0);
    EXPECT_EQ(list.ListIndex(), 0);

    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    list.setHeaderType(4, 1); // columns beyond the list are remembered, not refused
    EXPECT_EQ(list.HeaderType(4), 1);
}

TEST(Listbox, ShareAndZeroWidthColumns) {
    Listbox list;
    list.resize(417, 475);
    list.setColumnCount(3);
    list.setColumnWidths("*,0,0");
    list.setHasVerticalScrollbar(false);
    list.show();
    list.AddRow(QStringList{"", "editor", "/usr/share/applications/editor.desktop"});
    EXPECT_EQ(list.ColumnWidthActual(0), list.viewport()->width());
    EXPECT_EQ(list.ColumnWidthActual(1), 0);
    EXPECT_EQ(list.ColumnWidthActual(2), 0);
    EXPECT_EQ(list.Cell(0, 2), "/usr/share/applications/editor.desktop");
}

TEST(Listbox, OwnerPaintsAndClicksCells) {
    Listbox list;
    layOutLikeTheSchedules(list);
    list.open();
    list.AddRow("");
    list.AddRow("");
    QList<QList<int>> painted;
    list.CellTextPaint = [&painted](QPainter& g, int row, int column, int x, int y) {
        painted << QList<int>{row, column, x, y};
        g.fillRect(QRect(0, 0, 10, 10), Qt::green); // cell coordinates
        return true;
    };
    list.CellBackgroundPaint = [](QPainter&, int, int) {
        return true;
    };
    list.show();
    const QImage image = list.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 50 + 5), QColor(Qt::green));
    ASSERT_GE(painted.size(), 2);
    EXPECT_GT(painted.first().at(3), 0);

    QList<QList<int>> clicks;
    list.CellClick = [&clicks](int row, int column, int x, int y) {
        clicks << QList<int>{row, column, x, y};
        return row == 1;
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 50 + 7));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<int>{1, 0, 20, 7}));
    EXPECT_EQ(list.SelCount(), 0); // consumed
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 7));
    EXPECT_EQ(list.ListIndex(), 0);
}

TEST(Listbox, SortColumnTrueKeepsTheOrder) {
    Listbox list;
    list.setHasHeader(true);
    list.open();
    list.AddRow("b");
    list.AddRow("A");
    list.AddRow("c");
    list.show();
    bool refuse = true;
    list.SortColumn = [&refuse](int) {
        return refuse;
    };
    const QPoint heading(10, 5);
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(list.Cell(0, 0), "b");
    refuse = false;
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(list.Cell(0, 0) + list.Cell(1, 0) + list.Cell(2, 0), "Abc");
}

TEST(Listbox, KeyReleaseReportsTheKey) {
    Listbox list;
    QSignalSpy keys(&list, &Listbox::KeyUp);
    QTest::keyRelease(&list, Qt::Key_Backspace);
    QTest::keyRelease(&list, Qt::Key_Delete);
    QTest::keyRelease(&list, Qt::Key_A, {}, -1);
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toString(), QString(QChar(8)));
    EXPECT_EQ(keys.at(1).at(0).toString(), QString(QChar(127)));
    EXPECT_EQ(keys.at(2).at(0).toString(), "a");
}

TEST(Listbox, DropOfAFileListRaisesDropObject) {
    TempHome home;
    const QString editor = writeFile(home.path(), "editor.desktop");
    const QString notes = writeFile(home.path(), "notes.txt");
    Listbox list;
    list.resize(417, 475);
    list.AcceptFileDrop("*.desktop");
    list.show();
    QSignalSpy dropped(&list, &Listbox::DropObject);

    QMimeData onlyText;
    onlyText.setText("no files");
    dropOn(list.viewport(), QPoint(20, 20), &onlyText);
    EXPECT_EQ(dropped.count(), 0);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(editor), QUrl::fromLocalFile(notes)});
    dropOn(list.viewport(), QPoint(20, 20), &files);
    ASSERT_EQ(dropped.count(), 1);
    DragItem item = dropped.at(0).at(0).value<DragItem>();
    EXPECT_EQ(dropped.at(0).at(1).toInt(), 1);
    EXPECT_EQ(item.files(), QStringList{editor});
    EXPECT_TRUE(item.FolderItemAvailable());
    EXPECT_EQ(item.FolderItem(), editor);
    EXPECT_FALSE(item.NextItem());
}

TEST(Listbox, FileTypesByMimeTypeSuffixOrAny) {
    TempHome home;
    const QString entry = writeFile(home.path(), "editor.desktop");
    EXPECT_TRUE(Listbox::fileMatchesTypes(entry, {"application/x-desktop"}));
    EXPECT_TRUE(Listbox::fileMatchesTypes(entry, {"*.DESKTOP"}));
    EXPECT_TRUE(Listbox::fileMatchesTypes(entry, {}));
    EXPECT_FALSE(Listbox::fileMatchesTypes(entry, {"image/png", "*.txt"}));
}
