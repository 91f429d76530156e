/*
 * Serves the folder pane's rows to its view and indents each one when drawn. The model hands out
 * each row's text, an open or closed icon and its depth under a private role. The delegate reads
 * that depth to shift the paint rectangle and widen the size hint, so both must use the same
 * DepthRole.
 */
#include "DirectoryListModel.h"

namespace tamvolo {
namespace {

constexpr int IndentStep = 10;
constexpr int DepthRole = Qt::UserRole + 1;

} // namespace

int TDirModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(Rows.size());
}

QVariant TDirModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(Rows.size()))
        return {};
    const TDirRow& r = Rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.text;
    case Qt::DecorationRole:
        return r.open ? OpenIcon : ClosedIcon;
    case DepthRole:
        return r.depth;
    default:
        return {};
    }
}

void TDirModel::Replace(std::vector<TDirRow> rows) {
    // The reset brackets the swap so views drop their old indexes before the rows change.
    beginResetModel();
    Rows = std::move(rows);
    endResetModel();
}

void TIndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem shifted = option;
    // Each depth level moves the left edge by IndentStep; a depth of 3 starts 30 pixels in.
    shifted.rect.setLeft(option.rect.left() + IndentStep * index.data(DepthRole).toInt());
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize TIndentDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += IndentStep * index.data(DepthRole).toInt();
    return size;
}

} // namespace tamvolo
