#pragma once

#include "Colors.h"
#include "FileListing.h"
#include "RenamePreview.h"

#include <QAbstractListModel>
#include <cstdint>
#include <memory>
#include <vector>

class QPalette;

namespace tamvolo {

// The rows of the file list over one read of the folder, and what the
// preview tells of each. Texts are made for the rows drawn only: a million
// names keep no text each.
class TFileListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    enum TPreviewRole {
        NewNameRole = Qt::UserRole + 1, // the new name as shown, for a file the batch changes
        PreviewFailureRole,             // why the rename would fail; absent when it would not
        FailureWordRole,                // the failure in a word or two, drawn in the row
    };

    // A listing of no rows over an empty read.
    static std::shared_ptr<const TFileListing> EmptyListing();

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows of another read; the preview goes with the old rows.
    void Replace(std::shared_ptr<const TFileListing> listing);

    // Rows come and go one by one, as the folder changes on the disk; the
    // view keeps its selection and scroll position. The rows are edited in
    // a copy of the listing over the changed read (a walk of the preview may
    // still hold the old one); its rows keep their positions, as the changed
    // read keeps every old entry where it was. The preview's marks are of
    // the rows as they were: they go, and a new preview follows.
    void EditRows(std::shared_ptr<const TFolderSnapshot> folder);
    void EndEdit() { Editable.reset(); }
    bool Editing() const { return Editable != nullptr; }
    void Insert(int row, std::uint32_t position);
    void Remove(int row);
    // The same name, another entry (a file made again under it).
    void Repoint(int row, std::uint32_t position) { Editable->Order[std::size_t(row)] = position; }

    void SetPreview(TPreviewMarks marks, const TRenameInputs& inputs, const QPalette& palette);
    void SetPalette(const QPalette& palette);
    void ClearPreview();
    bool HasPreview() const { return !RowItem.empty(); }
    void ChangedAll();
    // Up to this many rows a new preview tells only the rows whose text
    // changed; a longer list tells all its rows, without comparing them.
    std::size_t PreciseChangesUpTo = 100000;

    // The rows over one read of the folder, shared with the preview and the batch.
    std::shared_ptr<const TFileListing> Listing = EmptyListing();

private:
    // What a row shows of the preview: nothing, or its new name with an
    // outcome (the failing ones in red, with the name that holds the new one).
    struct TShown {
        bool Any = false;
        TPreviewOutcome Outcome = TPreviewOutcome::Renamed;
        std::int64_t TakerRow = -1; // the earlier file that takes the new name first
    };
    static TShown ShownAt(const TPreviewMarks& marks, const std::vector<int>& rowItem,
                          std::size_t row);
    QVariant PreviewData(const TPreviewMark& mark, std::string_view name, int role) const;
    void DropMarks();
    const TPreviewMark* PreviewAt(int row) const;
    std::string TakenBy(const TPreviewMark& mark) const;
    void ReportChangedRows(const TPreviewMarks& oldMarks, const std::vector<int>& oldRowItem,
                           bool sameRule);

    std::shared_ptr<TFileListing> Editable; // the listing being edited, or null
    TPreviewMarks Marks;
    TRenameInputs Rule;       // the prefixes and case choice the marks were made with
    std::vector<int> RowItem; // row -> preview item, -1 for none
    TPreviewColors Colors;
};

} // namespace tamvolo
