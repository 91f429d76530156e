#include "PreviewDelegate.h"

#include "Colors.h"
#include "FileListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace tamvolo {

TPreviewRowFit FitPreviewRow(int oldWidth, int newWidth, int fixed, int least, int room) {
    if (oldWidth + newWidth + fixed <= room)
        return {oldWidth, newWidth};
    const int oldShown = std::max(std::min(oldWidth, least), room - fixed - newWidth);
    return {oldShown, std::max(0, std::min(newWidth, room - fixed - oldShown))};
}

namespace {

// The old name, the arrow, the new name and the failure's word, each in its
// colour, cut where the row has no room for them.
void DrawRowTexts(QPainter& painter, const QStyleOptionViewItem& opt, const QRect& text,
                  const QString& oldName, const QString& newName, const QString& word) {
    const bool selected = opt.state & QStyle::State_Selected;
    const TPreviewColors colors = PreviewColorsFor(opt.palette);
    const QColor plain = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor quiet = selected ? plain : word.isEmpty() ? colors.NewName : colors.Failure;
    const QColor oldColor = selected || word.isEmpty() ? plain : colors.Failure;

    const QFontMetrics& fm = opt.fontMetrics;
    const QString arrow = QStringLiteral(" \u2192 ");
    const QString mark = word.isEmpty() ? QString() : QStringLiteral("  \u2717 ") + word;
    const int arrowWidth = fm.horizontalAdvance(arrow);
    const int markWidth = fm.horizontalAdvance(mark);
    const int oldWidth = fm.horizontalAdvance(oldName);
    const int newWidth = fm.horizontalAdvance(newName);
    // A few letters of the old name stay, enough to tell rows apart.
    const TPreviewRowFit fit =
        FitPreviewRow(oldWidth, newWidth, arrowWidth + markWidth,
                      fm.horizontalAdvance(QStringLiteral("MM\u2026M")), text.width());
    const int oldShown = fit.OldWidth;
    const int newShown = fit.NewWidth;
    painter.save();
    painter.setFont(opt.font);
    painter.setClipRect(text);
    int x = text.left();
    const auto draw = [&](const QString& s, int width, const QColor& color, bool cut) {
        painter.setPen(color);
        const QString shown = cut ? fm.elidedText(s, Qt::ElideMiddle, width) : s;
        painter.drawText(QRect(x, text.top(), width, text.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        x += width;
    };
    draw(oldName, oldShown, oldColor, oldShown < oldWidth);
    draw(arrow, arrowWidth, quiet, false);
    draw(newName, newShown, quiet, newShown < newWidth);
    if (!mark.isEmpty())
        draw(mark, markWidth, quiet, false);
    painter.restore();
}

} // namespace

void TPreviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QVariant newName = index.data(TFileListModel::NewNameRole);
    if (!newName.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    text.adjust(margin, 0, -margin, 0);
    // A row as wide as the longest name reaches past the pane: the part
    // in view is what there is room for.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
        text.setRight(std::min(text.right(), view->viewport()->width() - 1 - margin));
    const QString oldName = opt.text;
    // The style draws the row's background, selection and focus mark; the texts are ours.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    DrawRowTexts(*painter, opt, text, oldName, newName.toString(),
                 index.data(TFileListModel::FailureWordRole).toString());
}

} // namespace tamvolo
