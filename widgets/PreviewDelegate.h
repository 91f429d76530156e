#pragma once

#include <QStyledItemDelegate>

namespace tamvolo {

// How wide the old and the new name are drawn in a row of the preview with
// room pixels, fixed of them taken by the arrow and the failure's word: the
// old name gives way first, down to least, and only then the new name.
struct TPreviewRowFit {
    int OldWidth;
    int NewWidth;
};
TPreviewRowFit FitPreviewRow(int oldWidth, int newWidth, int fixed, int least, int room);

// With a preview, a row holds the old name, an arrow, the new name and, for a
// failure, a short word; the old name gives way first (cut in its middle, so
// that its start and its extension stay), then the new name. Without one the
// row is the plain item of the view.
class TPreviewDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace tamvolo
