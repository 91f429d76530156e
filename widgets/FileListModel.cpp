/*
 * A flat Qt list model over a shared TFileListing. Each row is a position in the listing's order,
 * and its text is made from the name's bytes only when a view asks for it. A rename preview is
 * kept as marks plus a row-to-mark table (RowItem), and data() turns a row's mark into its new
 * name, failure text, short word, accessible text or colour. Replace swaps in a whole read and
 * resets the model. EditRows must come before Insert and Remove, which change the copy it makes.
 * SetPreview and ClearPreview compare the old marks with the new ones so that only the rows whose
 * text changed are reported.
 */
#include "FileListModel.h"

#include "FileNames.h"

#include <QCoreApplication>
#include <QPalette>
#include <utility>

namespace tamvolo {
namespace {

// The texts keep the list's translation context, where they were made first.
// What a failure is told as: in the status line, the failing item's tooltip
// and its accessible text.
QString FailureText(TPreviewOutcome outcome, const std::string& takenBy) {
    // Outcomes with no case here, such as a plain rename, give an empty text.
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: %1 already exists")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::TakenByBatch:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: %1 is renamed to that name first")
            .arg(DisplayFileName(takenBy));
    case TPreviewOutcome::InvalidName:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: the new name is not a valid file name");
    case TPreviewOutcome::NoSuchFolder:
        return QCoreApplication::translate(
            "tamvolo::TFileListBox", "Cannot rename: the folder of the new name does not exist");
    case TPreviewOutcome::FolderRefuses:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: the folder does not allow it");
    case TPreviewOutcome::OtherDevice:
        return QCoreApplication::translate("tamvolo::TFileListBox",
                                           "Cannot rename: the new name lies on another device");
    case TPreviewOutcome::FileImmutable:
        return QCoreApplication::translate(
            "tamvolo::TFileListBox", "Cannot rename: the file is marked immutable or append-only");
    case TPreviewOutcome::StickyFolder:
        return QCoreApplication::translate(
            "tamvolo::TFileListBox", "Cannot rename: the folder is sticky and the file belongs to "
                                     "another user");
    case TPreviewOutcome::NoSafeRename:
        return QCoreApplication::translate(
            "tamvolo::TFileListBox", "Cannot rename: this file system offers no rename that cannot "
                                     "replace a file");
    default:
        return {};
    }
}

// The failure in a word or two, drawn in the row itself so that it shows
// without colour and on a selected row.
QString FailureWord(TPreviewOutcome outcome) {
    // Three different refusals share one word, so the full reason is only in FailureText.
    switch (outcome) {
    case TPreviewOutcome::TakenByExisting:
        return QCoreApplication::translate("tamvolo::TFileListBox", "exists");
    case TPreviewOutcome::TakenByBatch:
        return QCoreApplication::translate("tamvolo::TFileListBox", "taken");
    case TPreviewOutcome::InvalidName:
        return QCoreApplication::translate("tamvolo::TFileListBox", "invalid");
    case TPreviewOutcome::NoSuchFolder:
        return QCoreApplication::translate("tamvolo::TFileListBox", "no folder");
    case TPreviewOutcome::FolderRefuses:
    case TPreviewOutcome::FileImmutable:
    case TPreviewOutcome::StickyFolder:
        return QCoreApplication::translate("tamvolo::TFileListBox", "not allowed");
    case TPreviewOutcome::OtherDevice:
        return QCoreApplication::translate("tamvolo::TFileListBox", "other device");
    case TPreviewOutcome::NoSafeRename:
        return QCoreApplication::translate("tamvolo::TFileListBox", "no safe rename");
    default:
        return {};
    }
}

} // namespace

// The listing gets an empty folder snapshot rather than none, so code that reads Listing->Folder
// after a clear still finds a snapshot.
std::shared_ptr<const TFileListing> TFileListModel::EmptyListing() {
    auto listing = std::make_shared<TFileListing>();
    listing->Folder = std::make_shared<TFolderSnapshot>();
    return listing;
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    // The list has one level: a valid parent has no children.
    return parent.isValid() ? 0 : int(Listing->Count());
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    // A view may still ask for a row past the end while rows are being removed; it gets an empty
    // value.
    if (!index.isValid() || index.row() >= int(Listing->Count()))
        return {};
    const std::string_view name = Listing->Name(std::size_t(index.row()));
    if (role == Qt::DisplayRole)
        return DisplayFileName(name);
    // Asked only for the rows in view, so a preview of many files costs
    // its texts only where they are seen.
    const TPreviewMark* mark = PreviewAt(index.row());
    return mark ? PreviewData(*mark, name, role) : QVariant();
}

QVariant TFileListModel::PreviewData(const TPreviewMark& mark, std::string_view name,
                                     int role) const {
    const bool fails = IsFailure(mark.Outcome);
    // A failing row also counts as renamed, so NewNameRole shows the name its rename would have
    // taken, next to the failure.
    const bool renamed = fails || mark.Outcome == TPreviewOutcome::Renamed;
    switch (role) {
    case NewNameRole:
        return renamed ? QVariant(DisplayFileName(NewNameFor(Rule, name))) : QVariant();
    case PreviewFailureRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The tooltip, PreviewFailureRole and the accessible description share one full reason.
        return fails ? QVariant(FailureText(mark.Outcome, TakenBy(mark))) : QVariant();
    case FailureWordRole:
        return fails ? QVariant(FailureWord(mark.Outcome)) : QVariant();
    case Qt::AccessibleTextRole:
        if (fails)
            return QCoreApplication::translate("tamvolo::TFileListBox", "%1: %2")
                .arg(DisplayFileName(name), FailureText(mark.Outcome, TakenBy(mark)));
        if (renamed)
            return QCoreApplication::translate("tamvolo::TFileListBox", "%1: new name %2")
                .arg(DisplayFileName(name), DisplayFileName(NewNameFor(Rule, name)));
        return {};
    case Qt::ForegroundRole:
        // Colour marks only failures; a successful rename is told by its new name alone.
        return fails ? QVariant(Colors.Failure) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

void TFileListModel::Replace(std::shared_ptr<const TFileListing> listing) {
    beginResetModel();
    // The marks and RowItem index rows of the old listing, so they are dropped in the same reset.
    Listing = std::move(listing);
    Marks = {};
    RowItem.clear();
    endResetModel();
}

void TFileListModel::EditRows(std::shared_ptr<const TFolderSnapshot> folder) {
    // The rows are copied into a listing of their own, and Listing and Editable point at that same
    // copy. Listings already handed out through Listing keep their old rows, and later Insert and
    // Remove calls change only this copy.
    auto editable = std::make_shared<TFileListing>(*Listing);
    editable->Folder = std::move(folder);
    Editable = editable;
    Listing = std::move(editable);
}

void TFileListModel::Insert(int row, std::uint32_t position) {
    // Marks find their rows by row number, and an inserted or removed row would shift every later
    // one, so the preview is dropped.
    DropMarks();
    beginInsertRows({}, row, row);
    Editable->Order.insert(Editable->Order.begin() + row, position);
    endInsertRows();
}

void TFileListModel::Remove(int row) {
    DropMarks();
    beginRemoveRows({}, row, row);
    Editable->Order.erase(Editable->Order.begin() + row);
    endRemoveRows();
}

void TFileListModel::SetPreview(TPreviewMarks marks, const TRenameInputs& inputs,
                                const QPalette& palette) {
    // The old marks and table are kept only to compare with the new ones in ReportChangedRows.
    TPreviewMarks oldMarks = std::move(Marks);
    std::vector<int> oldRowItem = std::move(RowItem);
    // When the rule changes, rows with the same outcome may still get a different new name, so
    // they must be reported as well.
    const bool sameRule = Rule.FindPrefix == inputs.FindPrefix &&
                          Rule.ReplacePrefix == inputs.ReplacePrefix &&
                          Rule.CaseChoice == inputs.CaseChoice;
    Marks = std::move(marks);
    Rule.FindPrefix = inputs.FindPrefix;
    Rule.ReplacePrefix = inputs.ReplacePrefix;
    Rule.CaseChoice = inputs.CaseChoice;
    Rule.IgnoreCase = inputs.IgnoreCase;
    Colors = PreviewColorsFor(palette);
    // Each row starts with -1, meaning no mark. For example, marks of rows 3, 5 and 3 give
    // RowItem[3] = 0 and RowItem[5] = 1; the second mark for row 3 is ignored.
    RowItem.assign(Listing->Count(), -1);
    for (std::size_t k = 0; k < Marks.Marks.size(); ++k) {
        // A name listed twice shows the first outcome: the batch meets it there first.
        int& slot = RowItem[Marks.Marks[k].Index];
        if (slot < 0)
            slot = int(k);
    }
    ReportChangedRows(oldMarks, oldRowItem, sameRule);
}

void TFileListModel::SetPalette(const QPalette& palette) {
    Colors = PreviewColorsFor(palette);
    // Without a preview no row uses these colours, so nothing is repainted.
    if (HasPreview())
        ChangedAll();
}

void TFileListModel::ClearPreview() {
    // An empty RowItem means no preview is shown, and no signal is sent.
    if (RowItem.empty())
        return;
    const TPreviewMarks oldMarks = std::move(Marks);
    const std::vector<int> oldRowItem = std::move(RowItem);
    Marks = {};
    RowItem.clear();
    // The new marks are empty, so every row that showed something counts as changed; the rule
    // cannot matter here.
    ReportChangedRows(oldMarks, oldRowItem, true);
}

void TFileListModel::ChangedAll() {
    // With no rows, index(-1) would be invalid, so nothing is emitted.
    if (Listing->Count() > 0)
        emit dataChanged(index(0), index(int(Listing->Count()) - 1));
}

void TFileListModel::DropMarks() {
    Marks = {};
    RowItem.clear();
}

const TPreviewMark* TFileListModel::PreviewAt(int row) const {
    // RowItem can be shorter than the list, or empty after DropMarks. A negative row cast to
    // size_t is huge, so it also returns null.
    if (std::size_t(row) >= RowItem.size() || RowItem[std::size_t(row)] < 0)
        return nullptr;
    return &Marks.Marks[std::size_t(RowItem[std::size_t(row)])];
}

std::string TFileListModel::TakenBy(const TPreviewMark& mark) const {
    // In this case the taker is another mark of the batch, so its row's current name is given.
    if (mark.Outcome == TPreviewOutcome::TakenByBatch)
        return std::string(Listing->Name(Marks.Marks[std::size_t(mark.TakenByMark)].Index));
    if (mark.Outcome != TPreviewOutcome::TakenByExisting)
        return {};
    // The clashing name is worked out again from the rule rather than stored in the mark.
    const std::string newName = NewNameFor(Rule, Listing->Name(mark.Index));
    return std::string(ExistingEntryName(newName, mark.MovesToOtherFolder));
}

TFileListModel::TShown TFileListModel::ShownAt(const TPreviewMarks& marks,
                                               const std::vector<int>& rowItem, std::size_t row) {
    // Any stays false for rows without a mark and for outcomes that keep the name, as none of
    // these rows shows preview text.
    if (row >= rowItem.size() || rowItem[row] < 0)
        return {};
    const TPreviewMark& m = marks.Marks[std::size_t(rowItem[row])];
    const bool fails = IsFailure(m.Outcome);
    if (!fails && m.Outcome != TPreviewOutcome::Renamed)
        return {};
    const std::int64_t taker =
        m.TakenByMark >= 0 ? std::int64_t(marks.Marks[std::size_t(m.TakenByMark)].Index) : -1;
    return {true, m.Outcome, taker};
}

// Tells the views of the rows whose text changed, in runs of rows, so
// that a keystroke that changes a few rows of a long list does not make
// every row news. Many scattered runs are told as one span. Past
// PreciseChangesUpTo rows the comparison itself would take most of a
// keystroke's time on the GUI thread (a million rows: tens of ms, twice per
// key), so every row is told at once: the view repaints only the rows in view
// either way.
void TFileListModel::ReportChangedRows(const TPreviewMarks& oldMarks,
                                       const std::vector<int>& oldRowItem, bool sameRule) {
    // When the list is too long, it is cheaper to report every row than to compare them all.
    const std::size_t rows = Listing->Count();
    if (rows > PreciseChangesUpTo) {
        ChangedAll();
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    constexpr std::size_t MaxRuns = 64;
    for (std::size_t row = 0; row < rows; ++row) {
        const TShown before = ShownAt(oldMarks, oldRowItem, row);
        const TShown after = ShownAt(Marks, RowItem, row);
        bool changed = before.Any != after.Any;
        if (!changed && after.Any)
            changed =
                !sameRule || before.Outcome != after.Outcome || before.TakerRow != after.TakerRow;
        if (!changed)
            continue;
        // Neighbouring changed rows grow one run. For example, changes at rows 2, 3, 4 and 7 give
        // the runs [2,5) and [7,8), which are sent as dataChanged(2,4) and dataChanged(7,7).
        if (!runs.empty() && runs.back().second == row)
            runs.back().second = row + 1;
        else
            runs.emplace_back(row, row + 1);
    }
    // Past 64 runs they are joined into one span from the first changed row to the last. Rows in
    // between that did not change are reported too.
    if (runs.size() > MaxRuns)
        runs = {{runs.front().first, runs.back().second}};
    for (const auto& [first, end] : runs)
        emit dataChanged(index(int(first)), index(int(end) - 1));
}

} // namespace tamvolo
