#include "widgets/lists/DragItemTV.h"
#include "widgets/lists/ListBoxTV.h"
#include "widgets/lists/ListBoxTVContextMenu.h"
#include "widgets/lists/ListBoxTVStaticDataSource.h"
#include "widgets/lists/ListColumnTV.h"
#include "widgets/lists/ListDrawCellHandler.h"
#include "widgets/lists/NativeTableView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A list the way the log page sets it up: one column, widths kept, vertical scroll bar on demand.
class OpenList : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(417, 300);
        list.setProperty("ColumnCount", 1);
        list.setProperty("MaintainColumnWidths", true);
        list.setProperty("ScrollbarVertical", true);
        list.setProperty("AutoHideScrollBars", true);
        list.setProperty("HasHeading", false);
        list.open();
        list.TableView()->setRowHeight(22);
    }

    void addRows(const QStringList& texts) {
        for (const QString& text : texts) {
            list.AddRow(text);
        }
        list.Reload();
    }

    QStringList texts() {
        QStringList result;
        for (int row = 0; row < list.ListCount(); ++row) {
            result << list.Cell(row, 0);
        }
        return result;
    }

    QPoint cellPoint(int row, int column, QPoint offset = QPoint(5, 7)) {
        return list.visualRect(list.model()->index(row, column)).topLeft() + offset;
    }

    ListBoxTV list;
};

// A data source of the owner's own, which can hold back its cells.
class OwnSource : public ListBoxTVDataSource {
public:
    void DataSource_DeleteAllRows() override { rows.DataSource_DeleteAllRows(); }
    void DataSource_SetColumnCount(int count) override { rows.DataSource_SetColumnCount(count); }
    std::shared_ptr<ListCellTV> DataSource_Cell(int row, int column) override {
        return handsOutCells ? rows.DataSource_Cell(row, column) : nullptr;
    }
    int DataSource_RowCount() override { return rows.DataSource_RowCount(); }
    void DataSource_MoveColumn(int from, int to) override { rows.DataSource_MoveColumn(from, to); }
    void DataSource_MoveRows(std::vector<int>& moved, int destination) override {
        rows.DataSource_MoveRows(moved, destination);
    }
    void DataSource_SortRows(const std::vector<ListSortDescriptor>& descriptors) override {
        rows.DataSource_SortRows(descriptors);
    }
    void DataSource_CellDidUpdate(int, int, ListCellTV&, bool, bool) override {}
    void DataSource_CellWillUpdate(int, int, ListCellTV&, bool, bool) override {}
    void setDataSource_RowTag(int row, const QVariant& value) override { rows.setDataSource_RowTag(row, value); }
    QVariant DataSource_RowTag(int row) override { return rows.DataSource_RowTag(row); }

    ListBoxTVStaticDataSource rows{QPointer<ListBoxTV>()};
    bool handsOutCells = true;
};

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

TEST(ListBoxTVLifecycle, HeldBackPropertiesActAtOpen) {
    ListBoxTV list;
    QSignalSpy open(&list, &ListBoxTV::Open);
    list.setProperty("ColumnCount", 3);
    list.setProperty("SelectionType", 2);
    list.setProperty("RequiresSelection", true);
    list.setProperty("ScrollbarVertical", true);
    list.setProperty("hasVerticalScroller", false);
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.SelectionType(), 2);
    EXPECT_EQ(list.model()->columnCount(), 0);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    list.open();
    list.open();
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(list.model()->columnCount(), 3);
    EXPECT_EQ(list.SelectionType(), 1);
    EXPECT_TRUE(list.TableView()->allowsMultipleSelection());
    EXPECT_FALSE(list.allowsEmptySelection());
    EXPECT_NE(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ListBoxTVLifecycle, OpenWithoutColumnCountGivesOneColumn) {
    ListBoxTV list;
    list.open();
    EXPECT_EQ(list.ColumnCount(), 1);
    EXPECT_EQ(list.SortedColumn(), 0);
}

TEST(ListBoxTVLifecycle, InitialValueAddsRowsAndHeadings) {
    struct Case {
        QString initialValue;
        bool heading;
        int columns;
        QStringList firstColumn;
        QString secondCellOfFirstRow;
    };
    const Case cases[] = {
        {"a\tb\tc", false, 2, {"a"}, "b"},
        {"H1\tH2\r\nr1\tx\nr2", true, 2, {"r1", "r2"}, "x"},
        {"H1\tH2", true, 2, {}, ""},
        {"", false, 1, {}, ""},
    };
    for (const auto& c : cases) {
        ListBoxTV list;
        list.setColumnCount(c.columns);
        list.setHasHeading(c.heading);
        list.setInitialValue(c.initialValue);
        list.open();
        QStringList firstColumn;
        for (int row = 0; row < list.ListCount(); ++row) {
            firstColumn << list.Cell(row, 0);
        }
        EXPECT_EQ(firstColumn, c.firstColumn) << c.initialValue.toStdString();
        if (!c.firstColumn.isEmpty()) {
            EXPECT_EQ(list.Cell(0, 1), c.secondCellOfFirstRow);
        }
        if (c.heading) {
            EXPECT_EQ(list.Heading(1), "H2");
        }
    }
}

TEST_F(OpenList, LastIndexFollowsAddsAndDeletes) {
    EXPECT_EQ(list.LastIndex(), 0);
    list.AddRow("first");
    EXPECT_EQ(list.LastIndex(), 0);
    list.AddRow("second");
    EXPECT_EQ(list.LastIndex(), 1);
    EXPECT_EQ(list.ListCount(), 2);
    list.DeleteAllRows();
    EXPECT_EQ(list.LastIndex(), -1);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_THROW(list.Cell(0, 0), std::out_of_range);
}

TEST_F(OpenList, CellCacheNeverAnswersForAChangedCell) {
    addRows({"old"});
    EXPECT_EQ(list.Cell(0, 0), "old");
    list.DeleteAllRows();
    list.AddRow("new");
    EXPECT_EQ(list.Cell(0, 0), "new");

    auto source = std::make_shared<OwnSource>();
    source->handsOutCells = false;
    list.setDataSource(source);
    source->rows.AddRow("");
    list.AddRow("");
    list.setCell(0, 0, "lost"); // a stand-in cell: shown nowhere
    source->handsOutCells = true;
    source->rows.DataSource_Cell(0, 0)->Text = "real";
    EXPECT_EQ(list.Cell(0, 0), "real");
}

TEST_F(OpenList, ChangesInOneHandlerCostOneReload) {
    addRows({"a", "b", "c"});
    QSignalSpy reloads(list.model(), &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 10; ++i) {
        list.setCell(i % 3, 0, QString::number(i));
    }
    EXPECT_EQ(reloads.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 1);

    list.setCell(0, 0, "x");
    list.Reload();
    EXPECT_EQ(reloads.count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 2);

    list.setCellCheck(0, 0, false); // unchanged: no reload
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 2);
    list.setCell(0, 0, "x"); // same text still reloads
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 3);
}

TEST_F(OpenList, OwnDataSourceKeepsItsRowsAndNilEmptiesTheList) {
    auto source = std::make_shared<OwnSource>();
    list.setDataSource(source);
    source->rows.AddRow("a");
    source->rows.AddRow("b");
    list.AddRow("ignored");
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.LastIndex(), 1);

    list.setDataSource(nullptr);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST_F(OpenList, SelectionQueries) {
    addRows({"0", "1", "2", "3", "4", "5", "6", "7"});
    list.setSelectionType(1);
    QSignalSpy change(&list, &ListBoxTV::Change);

    list.SelectRows({7, 3});
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(list.SelectedRows(), (QList<int>{3, 7}));
    EXPECT_FALSE(list.Selected(5));

    const int changes = change.count();
    list.setSelected(3, true);
    list.setSelected(5, false);
    EXPECT_EQ(change.count(), changes);
    list.setSelected(5, true);
    EXPECT_EQ(list.SelectedRows(), (QList<int>{3, 5, 7}));

    list.SelectRows({5, 2, 5});
    EXPECT_EQ(list.SelectedRows(), (QList<int>{2, 5}));
    list.setListIndex(list.ListCount());
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);
    list.setListIndex(4);
    EXPECT_EQ(list.SelectedRows(), QList<int>{4});
    list.SelectRows({});
    EXPECT_EQ(list.SelCount(), 0);
    list.AddRow("added in this handler");
    list.setListIndex(8);
    EXPECT_EQ(list.ListIndex(), 8);

    list.setScrollPosition(10);
    EXPECT_EQ(list.ScrollPosition(), 0);
}

TEST_F(OpenList, ReloadKeepsSelectionAndScrollPosition) {
    QStringList rows;
    for (int i = 0; i < 100; ++i) {
        rows << QString("event %1").arg(i);
    }
    list.show();
    addRows(rows);
    list.setListIndex(40);
    list.verticalScrollBar()->setValue(500);
    const int scrolled = list.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    list.AddRow("one more");
    list.setCell(40, 0, "changed");
    QCoreApplication::processEvents();
    EXPECT_EQ(list.model()->rowCount(), 101);
    EXPECT_EQ(list.SelectedRows(), QList<int>{40});
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(list.model()->index(40, 0).data().toString(), "changed");
}

TEST_F(OpenList, SortsCaseInsensitivelyWithNumbersByValue) {
    list.setHasHeading(true);
    addRows({"item10", "Item2", "item1"});
    list.PressHeader(0);
    EXPECT_EQ(texts(), (QStringList{"item1", "Item2", "item10"}));
    list.PressHeader(0); // already first: the direction stays
    EXPECT_EQ(texts(), (QStringList{"item1", "Item2", "item10"}));

    // A click on the heading sorts the other way round, unless the owner takes it.
    list.show();
    const QPoint heading(list.horizontalHeader()->sectionViewportPosition(0) + 10, 5);
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(texts(), (QStringList{"item10", "Item2", "item1"}));
    list.HeaderPressed = [](int) {
        return true;
    };
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(texts(), (QStringList{"item10", "Item2", "item1"}));
}

TEST_F(OpenList, OwnerCanRefuseOrDecideTheSort) {
    addRows({"b", "c", "a"});
    int sortColumn = -2;
    list.SortColumn = [&sortColumn](int column) {
        sortColumn = column;
        return true;
    };
    list.PressHeader(0);
    EXPECT_EQ(sortColumn, 0);
    EXPECT_EQ(texts(), (QStringList{"b", "c", "a"}));

    list.SortColumn = nullptr;
    QList<int> seenRows;
    list.CompareRows = [&seenRows](ListCellTV& a, ListCellTV& b, int row1, int row2, int column, int& result) {
        seenRows << row1 << row2;
        EXPECT_EQ(column, 0);
        result = -a.Text.compare(b.Text); // descending by text
        return true;
    };
    list.Sort();
    EXPECT_EQ(texts(), (QStringList{"c", "b", "a"}));
    for (int row : seenRows) {
        EXPECT_TRUE(row >= 0 && row <= 2);
    }
}

TEST_F(OpenList, SingleColumnTakesTheListWidthLessOneSpacing) {
    list.Reload();
    list.show();
    EXPECT_EQ(list.Column(0).WidthActual(), 414);
    EXPECT_EQ(list.Column(0).MinWidthActual(), 0);
    EXPECT_EQ(list.Column(0).MaxWidthActual(), 417);
    EXPECT_EQ(list.columnWidth(0), 414);

    list.resize(300, 300);
    EXPECT_EQ(list.Column(0).WidthActual(), 297);
}

TEST_F(OpenList, ColumnWidthsAndColumnCount) {
    list.setColumnCount(2);
    list.setColumnWidths("100, *");
    EXPECT_EQ(list.ColumnWidths(), "100, *");
    list.Reload();
    EXPECT_EQ(list.Column(0).WidthActual(), 100);
    EXPECT_EQ(list.Column(1).WidthActual(), 417 - 100 - 3 - 3);

    list.setMaintainColumnWidths(false);
    list.Column(0).setWidth(120.4);
    list.Column(1).setWidth(79.6);
    EXPECT_EQ(list.ColumnWidths(), "120,80");

    const QString second = list.Column(1).identifier();
    list.setColumnCount(1);
    list.setColumnCount(0);
    EXPECT_EQ(list.ColumnCount(), 1);
    list.setColumnCount(2);
    EXPECT_NE(list.Column(1).identifier(), second);
}

TEST(ListDrawCellHandler, TextRectangleMakesRoomForThePicture) {
    ListDrawCellHandler handler(QPointer<ListBoxTV>(), nullptr);
    handler.cell = std::make_shared<ListCellTV>();
    const QRect frame(0, 0, 200, 22);
    EXPECT_EQ(handler.titleRectForBounds(frame), frame);
    handler.cell->Indentation = 10;
    EXPECT_EQ(handler.titleRectForBounds(frame), QRect(10, 0, 190, 22));

    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    handler.cell->setPicture(picture);
    EXPECT_EQ(handler.titleRectForBounds(frame), QRect(32, 0, 168, 22));

    QPixmap halfPoint(33, 33);
    halfPoint.setDevicePixelRatio(2);
    handler.cell->Indentation = 0;
    handler.cell->setPicture(halfPoint);
    EXPECT_EQ(handler.titleRectForBounds(frame).x(), 22);

    EXPECT_EQ(ListDrawCellHandler::pictureTop(frame, 16), 3);
    EXPECT_EQ(ListDrawCellHandler::pictureTop(frame, 17), 2);
    EXPECT_EQ(ListDrawCellHandler::pictureTop(frame, 30), -4);
}

TEST_F(OpenList, DrawsPictureBackgroundAndLetsTheOwnerPaintText) {
    addRows({"allowed", "refused"});
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    list.setRowPicture(1, picture);
    list.CellStyle(0, 0)->BackgroundColor = 0x000000FF; // opaque blue
    QList<int> paintedRows;
    list.CellTextPaint = [&paintedRows](QPainter*, int row, int column, int x, int y, const QRectF& rect, QWidget*) {
        EXPECT_EQ(column, 0);
        EXPECT_EQ(x + y, 0);
        paintedRows << row;
        return row == 1 && rect.x() == 16 + 6;
    };
    list.Reload();
    list.show();
    const QImage image = list.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(200, 11), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(3 + 8, 22 + 3 + 8), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(1, 22 + 11), QColor(Qt::red));
    EXPECT_TRUE(paintedRows.contains(0));
    EXPECT_TRUE(paintedRows.contains(1));
}

TEST_F(OpenList, CellClickGetsCellRelativePoint) {
    addRows({"a", "b"});
    list.show();
    QList<QList<int>> clicks;
    list.CellClick = [&clicks](int row, int column, int x, int y) {
        clicks << QList<int>{row, column, x, y};
        return true;
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellPoint(1, 0));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<int>{1, 0, 5, 7}));
    EXPECT_EQ(list.SelCount(), 0); // handled: the table did not select

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 22 * 2 + 30));
    EXPECT_EQ(clicks.last().at(0), -1);

    list.MouseDown = [](int, int) {
        return true;
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellPoint(0, 0));
    EXPECT_EQ(clicks.size(), 2);

    list.MouseDown = nullptr;
    list.CellClick = nullptr;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellPoint(0, 0));
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.RowFromXY(cellPoint(1, 0).x(), cellPoint(1, 0).y()), 1);
}

TEST_F(OpenList, GridLinesReadBackAsTheTableHasThem) {
    struct Case {
        int written;
        int readBack;
    };
    for (const Case& c : {Case{2, 2}, Case{5, 3}, Case{0, 1}, Case{1, 1}, Case{-1, 3}}) {
        list.setGridLinesHorizontal(c.written);
        EXPECT_EQ(list.GridLinesHorizontal(), c.readBack) << c.written;
    }
    list.setGridLinesVertical(4);
    EXPECT_EQ(list.GridLinesVertical(), 3);
    EXPECT_EQ(list.GridLinesHorizontal(), 3);
    list.setGridLinesVertical(0);
    EXPECT_EQ(list.GridLinesVertical(), 1);
}

TEST_F(OpenList, ContextualMenuIsBuiltByTheOwner) {
    addRows({"a", "b", "c"});
    list.setUseContextualClickEvent(true);
    list.show();
    QAction* ownerAction = nullptr;
    int builtForRow = -2;
    list.ConstructContextualMenu = [&](QMenu& base, int, int, int row, int, QMenu&) {
        builtForRow = row;
        ownerAction = base.addAction("Copy");
        base.addMenu("Sub")->addAction("hidden");
        return true;
    };
    QSignalSpy chosen(&list, &ListBoxTV::ContextualMenuAction);

    QTest::mousePress(list.viewport(), Qt::RightButton, {}, cellPoint(2, 0));
    list.contextMenu()->EnableMenuItems(QPoint());
    list.contextMenu()->EnableMenuItems(QPoint()); // a second opening does not pile up
    EXPECT_EQ(builtForRow, 2);
    EXPECT_EQ(list.SelectedRows(), QList<int>{2});
    ASSERT_EQ(list.contextMenu()->actions().size(), 2);

    list.contextMenu()->actions().first()->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<QAction*>(), ownerAction);
    EXPECT_EQ(chosen.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(list.contextMenu()->actions().isEmpty());
}

TEST_F(OpenList, DropsAreTakenOnlyBetweenRowsWhileReorderingIsOn) {
    addRows({"a", "b"});
    list.show();
    list.AcceptFileDrop("any");
    QSignalSpy dropped(&list, &ListBoxTV::DropObject);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/one"), QUrl::fromLocalFile("/tmp/two")});
    QString firstFile;
    int files = 0;
    QObject::connect(&list, &ListBoxTV::DropObject, [&](DragItemTV* item, int, int, QDropEvent*) {
        firstFile = item->FolderItem();
        do {
            ++files;
        } while (item->NextItem());
    });

    const QPoint between = list.visualRect(list.model()->index(1, 0)).topLeft() + QPoint(10, 1);
    dropOn(list.viewport(), between, &data);
    EXPECT_EQ(dropped.count(), 0);

    list.setEnableDragReorder(true);
    const QPoint onRow = list.visualRect(list.model()->index(1, 0)).center();
    dropOn(list.viewport(), onRow, &data);
    EXPECT_EQ(dropped.count(), 0);

    dropOn(list.viewport(), between, &data);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(2).toInt(), 1);
    EXPECT_EQ(firstFile, "/tmp/one");
    EXPECT_EQ(files, 2);
}

TEST_F(OpenList, UserResizeRewritesTheWidthExpressions) {
    list.setColumnCount(2);
    list.setColumnWidths("*,*");
    list.setHasHeading(true);
    list.show();
    list.Reload();
    ASSERT_EQ(list.Column(0).WidthActual(), 206); // 411 shared out: 206 and 205
    ASSERT_EQ(list.Column(1).WidthActual(), 205);
    QSignalSpy resized(&list, &ListBoxTV::ColumnsResized);

    QHeaderView* header = list.horizontalHeader();
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    header->resizeSection(0, 100); // what the user's drag of the edge does
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(list.Column(0).WidthExpression(), "1*");
    EXPECT_EQ(list.Column(1).WidthExpression(), "2.05*");
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toInt(), 0);
    EXPECT_EQ(resized.at(0).at(1).toInt(), 206);
}

TEST_F(OpenList, MovedColumnTakesItsCells) {
    list.setColumnCount(3);
    list.setHasHeading(true);
    list.setAllowsColumnReordering(true);
    addRows({"A"});
    list.setCell(0, 1, "B");
    list.setCell(0, 2, "C");
    const QString firstId = list.Column(0).identifier();
    QSignalSpy moved(&list, &ListBoxTV::ColumnsMoved);
    list.horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(list.Cell(0, 0) + list.Cell(0, 1) + list.Cell(0, 2), "BCA");
    EXPECT_EQ(list.Column(2).identifier(), firstId);
    EXPECT_EQ(list.Column(2).ColumnIndex(), 2);
    EXPECT_EQ(list.horizontalHeader()->visualIndex(0), 0);
    ASSERT_EQ(moved.count(), 1);

    list.DenyReorderColumn = [](int, int) {
        return true;
    };
    list.horizontalHeader()->moveSection(0, 1);
    EXPECT_EQ(list.Cell(0, 0), "B");
}

TEST_F(OpenList, CheckBoxAndEditableCellsTakeTheUsersValue) {
    list.setColumnCount(2);
    addRows({"row"});
    list.setColumnType(0, 2);
    list.setCellType(0, 1, 3);
    QSignalSpy action(&list, &ListBoxTV::CellAction);
    QAbstractItemModel* model = list.model();
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);

    EXPECT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.CellCheck(0, 0));
    EXPECT_TRUE(model->setData(model->index(0, 1), "typed", Qt::EditRole));
    EXPECT_EQ(list.Cell(0, 1), "typed");
    ASSERT_EQ(action.count(), 2);
    EXPECT_EQ(action.at(1).at(1).toInt(), 1);

    list.setCellType(0, 1, 1);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}
