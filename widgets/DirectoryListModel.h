#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace tamvolo {

// One row of the folder pane: the root, an ancestor, the current directory
// or one of its subfolders.
struct TDirRow {
    std::string path;
    QString text;
    int depth;
    bool open; // the root, an ancestor or the current directory
};

// The folder pane's rows, replaced whole on every build.
class TDirModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Replace(std::vector<TDirRow> rows);

    std::vector<TDirRow> Rows;
    QIcon OpenIcon, ClosedIcon;
};

// Indents each entry by its depth below the root.
class TIndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tamvolo
