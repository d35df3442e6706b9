#include "widgets/lists/DragItemTV.h"
#include "widgets/lists/DragTypes.h"
#include "widgets/lists/ListBoxTVStaticDataSource.h"
#include "widgets/lists/ListCellTV.h"
#include "widgets/lists/ListRowComparator.h"
#include "widgets/lists/ListRowTV.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A data source of one column holding the given texts.
ListBoxTVStaticDataSource sourceWith(const QStringList& texts, int columns = 1) {
    ListBoxTVStaticDataSource source{QPointer<ListBoxTV>()};
    source.DataSource_SetColumnCount(columns);
    for (const QString& text : texts) {
        source.AddRow(text);
    }
    return source;
}

QString firstColumn(ListBoxTVStaticDataSource& source) {
    QString texts;
    for (int row = 0; row < source.DataSource_RowCount(); ++row) {
        texts += source.DataSource_Cell(row, 0)->Text;
    }
    return texts;
}

bool rowFieldsMatchIndexes(const ListBoxTVStaticDataSource& source) {
    for (size_t i = 0; i < source.rows().size(); ++i) {
        if (source.rows()[i]->row != static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(ListBoxTVStaticDataSource, MovesRowsAsOneBlockBeforeTheDestination) {
    struct Case {
        QStringList rows;
        std::vector<int> moved;
        int destination;
        QString result;
    };
    const Case cases[] = {
        {{"A", "B", "C", "D", "E"}, {3, 0}, 2, "BADCE"},
        {{"A", "B", "C", "D"}, {0, 1}, 4, "CDAB"},
        {{"A", "B", "C", "D"}, {3}, 0, "DABC"},
        {{"A", "B", "C", "D", "E"}, {2, 5 - 1}, 0, "CEABD"},
    };
    for (const auto& c : cases) {
        auto source = sourceWith(c.rows);
        std::vector<int> moved = c.moved;
        source.DataSource_MoveRows(moved, c.destination);
        EXPECT_EQ(firstColumn(source), c.result);
        EXPECT_TRUE(rowFieldsMatchIndexes(source));
    }
}

TEST(ListBoxTVStaticDataSource, ColumnsFollowCountAndMoves) {
    auto source = sourceWith({"A"}, 1);
    source.DataSource_SetColumnCount(3);
    source.DataSource_Cell(0, 1)->Text = "B";
    source.DataSource_Cell(0, 2)->Text = "C";
    source.DataSource_MoveColumn(0, 2);
    EXPECT_EQ(source.DataSource_Cell(0, 0)->Text + source.DataSource_Cell(0, 1)->Text +
                  source.DataSource_Cell(0, 2)->Text,
              "BCA");
    source.DataSource_MoveColumn(2, 0);
    EXPECT_EQ(source.DataSource_Cell(0, 0)->Text, "A");

    source.DataSource_SetColumnCount(1);
    source.DataSource_SetColumnCount(3);
    EXPECT_EQ(source.DataSource_Cell(0, 0)->Text, "A");
    EXPECT_EQ(source.DataSource_Cell(0, 1)->Text, ""); // dropped with its contents
    EXPECT_THROW(source.DataSource_Cell(0, 3), std::out_of_range);
    EXPECT_THROW(source.DataSource_Cell(1, 0), std::out_of_range);
    EXPECT_THROW(source.DataSource_RowTag(1), std::out_of_range);

    source.DataSource_DeleteAllRows();
    source.AddRow("x");
    EXPECT_EQ(source.rows().front()->cells.size(), 3u);
}

TEST(ListBoxTVStaticDataSource, NewCellsAreEmptyAndKept) {
    auto source = sourceWith({"A"}, 2);
    const auto cell = source.DataSource_Cell(0, 1);
    EXPECT_EQ(cell->Text, "");
    EXPECT_FALSE(cell->Checked);
    EXPECT_EQ(cell->BackgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(cell->TextColor, 0u);
    EXPECT_EQ(source.DataSource_Cell(0, 1), cell);
}

TEST(ListRowTV, DescriptionCutsLongTexts) {
    ListRowTV row(QPointer<ListBoxTV>(), 3, 0);
    row.cellAt(0)->Text = "abc";
    row.cellAt(1)->Text = "0123456789012345678901234";
    EXPECT_EQ(row.Description(), QString("abc\t01234567890123456789") + QChar(0x2026) + "\t");
}

TEST(ListCellTV, PictureBuildsTheDrawnImage) {
    ListCellTV cell;
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    cell.setPicture(picture);
    EXPECT_FALSE(cell.Picture().isNull());
    EXPECT_FALSE(cell.nsImage.isNull());
    cell.setPicture(QPixmap());
    EXPECT_TRUE(cell.Picture().isNull());
    EXPECT_TRUE(cell.nsImage.isNull());

    EXPECT_EQ(ListCellTV::toQColor(0x00102030u), QColor(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(ListCellTV::toQColor(0xFF000000u).alpha(), 0);
    EXPECT_EQ(ListCellTV::fromQColor(QColor(0x10, 0x20, 0x30)), 0x00102030u);
}

TEST(ListRowComparator, ComparesCaseInsensitivelyWithNumbersByValue) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"item1", "Item2", -1}, {"Item2", "item10", -1}, {"item10", "item1", 1}, {"ABC", "abc", 0},
        {"café", "cafe", 0},    {"a01", "a1", 0},        {"b", "a9", 1},         {"", "a", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListRowComparator::compareTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.result)
            << c.a << " / " << c.b;
    }
}

TEST(DragTypes, ReorderDataRoundTripsAndRefusesPartialRows) {
    const QByteArray data = DragTypes::reorderData({2, 5});
    EXPECT_EQ(data.size(), 8);
    EXPECT_EQ(DragTypes::rowsFromReorderData(data), (QList<int>{2, 5}));
    EXPECT_EQ(DragTypes::rowsFromReorderData(data.left(6)), std::nullopt);
    EXPECT_EQ(DragTypes::rowsFromReorderData(QByteArray(1, '\0')), std::nullopt);
    EXPECT_EQ(DragTypes::rowsFromReorderData(QByteArray()), QList<int>());
}

TEST(DragTypes, FourCharacterCodesBecomePrivateMimeTypes) {
    EXPECT_EQ(DragTypes::convertOSType("TEXT"), "application/x-sentrel-ostype.TEXT");
    EXPECT_EQ(DragTypes::convertOSType("a b?"), "application/x-sentrel-ostype.a_20b_3f");
    EXPECT_EQ(DragTypes::convertOSType("TXT"), "TXT");
    EXPECT_EQ(DragTypes::convertOSType("TEXTS"), "TEXTS");
    EXPECT_EQ(DragTypes::convertOSType("public.file-url"), "public.file-url");
}

TEST(DragItemTV, EmptyDataGivesOneEmptyItem) {
    QMimeData data;
    DragItemTV item(&data);
    EXPECT_EQ(item.itemCount(), 1);
    EXPECT_FALSE(item.TextAvailable());
    EXPECT_FALSE(item.FolderItemAvailable());
    EXPECT_EQ(item.Text(), "");
    EXPECT_FALSE(item.NextItem());
}

TEST(DragItemTV, OneItemPerFileAndItemsWrittenBack) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.desktop"), QUrl::fromLocalFile("/tmp/b c")});
    DragItemTV item(&data);
    EXPECT_EQ(item.FolderItem(), "/tmp/a.desktop");
    EXPECT_TRUE(item.NextItem());
    EXPECT_EQ(item.FolderItem(), "/tmp/b c");
    EXPECT_FALSE(item.NextItem()); // back at the first
    EXPECT_EQ(item.FolderItem(), "/tmp/a.desktop");

    QMimeData drag;
    DragItemTV out(&drag);
    out.setText("row one");
    out.setRawData("TEXT", "raw");
    out.AddItem(0, 0, 0, 0);
    out.setFolderItem("/tmp/x");
    out.FinishAddedItems();
    EXPECT_EQ(drag.text(), "row one");
    EXPECT_EQ(drag.urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/x")});
    EXPECT_EQ(drag.data("application/x-sentrel-ostype.TEXT"), "raw");
}
