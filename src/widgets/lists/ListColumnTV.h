#pragma once

// ListColumnTV: one column of a ListBoxTV. Holds the column's native state (width, limits, hidden,
// resizable, title) that the control mirrors into its header, and the column's own settings:
//   WidthExpression / MinWidthExpression / MaxWidthExpression  - width expressions (ColumnWidthMath)
//   WidthActual / MinWidthActual / MaxWidthActual               - pixel values; writing one also
//                                                                 writes its expression
//   UserResizable, Alignment, AlignmentOffset, SortDirection, Type, Tag, ColumnIndex
//   EffectiveType(row)  - the cell's type, or the column's when the cell's is 0
//   identifier()        - unique for the whole run ("1" for the first column made)
//   sortDescriptorPrototype() - the column's comparator

#include <QFont>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class ListBoxTV;
class ListRowComparator;

class ListColumnTV : public std::enable_shared_from_this<ListColumnTV> {
public:
    static std::shared_ptr<ListColumnTV> create(QPointer<ListBoxTV> owner, int index);

    const QString& identifier() const { return m_identifier; }
    std::shared_ptr<ListRowComparator> sortDescriptorPrototype() const { return mSortHandler; }

    // The native column.
    double width() const { return m_width; }
    void setWidth(double width);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QFont headerFont() const { return m_headerFont; }
    bool hasHeaderFont() const { return m_hasHeaderFont; }

    QString WidthExpression() const { return mWidthExpr; }
    void setWidthExpression(const QString& expression);
    QString MinWidthExpression() const { return mMinWidthExpr; }
    void setMinWidthExpression(const QString& expression);
    QString MaxWidthExpression() const { return mMaxWidthExpr; }
    void setMaxWidthExpression(const QString& expression);

    int WidthActual() const;
    void setWidthActual(int width);
    int MinWidthActual() const;
    void setMinWidthActual(int width);
    int MaxWidthActual() const;
    void setMaxWidthActual(int width);

    bool UserResizable() const { return m_resizable; }
    void setUserResizable(bool value);

    int Alignment() const { return mAlignment; }
    void setAlignment(int value);
    int AlignmentOffset() const { return mAlignmentOffset; }
    void setAlignmentOffset(int value);
    int SortDirection() const { return mSortDirection; }
    void setSortDirection(int value);
    int ColumnIndex() const { return mColumnIndex; }

    int Type = 0;
    QVariant Tag;

    int EffectiveType(int row);
    void _updateOwnIndex();
    void setColumnIndex(int index) { mColumnIndex = index; }
    void SetFontAndSize(const QString& name, double size);

private:
    friend class ListBoxTV;

    ListColumnTV(QPointer<ListBoxTV> owner, int index);
    ListBoxTV& owner() const;
    void requestReload(bool widthsChanged, bool widthsDynamic);
    void applyToTable();

    QString mMinWidthExpr;
    QString mWidthExpr;
    QString mMaxWidthExpr;
    int mColumnIndex = 0;
    int mAlignment = 0;
    int mAlignmentOffset = 0;
    QPointer<ListBoxTV> mOwner;
    int mSortDirection = 0;
    std::shared_ptr<ListRowComparator> mSortHandler;

    QString m_identifier;
    double m_width = 100;
    double m_minWidth = 10;
    double m_maxWidth = 1e6;
    bool m_hidden = false;
    bool m_resizable = true;
    QString m_title;
    QFont m_headerFont;
    bool m_hasHeaderFont = false;
};
