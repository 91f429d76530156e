// The rename controller: the preview of the next Rename, the dry run over
// the listed files, run again after every change of what the batch would read.
#include "FileListBox.h"
#include "RenameController.h"
#include "RenamePreview.h"
#include "Tamvolo1.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tamvolo {

QString PreviewSummaryText(const TPreviewMarks& preview, int listed) {
    // The plural follows the number of listed files, %n.
    QString text =
        TMainWindow::tr("%1 of %n files will be renamed", nullptr, listed).arg(preview.WillRename);
    if (preview.WillFail > 0)
        text += TMainWindow::tr(", %n will fail", nullptr, preview.WillFail);
    return text;
}

void TRenameController::Connect() {
    const TMainWindow& w = Window;
    const auto update = [this] { UpdatePreview(); };
    connect(w.TxtFindMask, &QLineEdit::textChanged, this, update);
    connect(w.TxtReplaceMask, &QLineEdit::textChanged, this, update);
    connect(w.ChkIgnoreCase, &QCheckBox::toggled, this, update);
    for (QRadioButton* b : w.GrpToCaseItems) {
        // The button turned off and the one turned on both tell; one update will do.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                UpdatePreview();
        });
    }
    connect(w.FileListBox, &TFileListBox::FileListRead, this, [this] {
        // The old read goes now, not at the next preview.
        Inputs.Items.clear();
        PositionsOfRows.reset();
        UpdatePreview();
    });
    // Entries that came or went on the disk come with a new listing, and the
    // selected flags are counted again after the rows moved: both are taken
    // again.
    connect(w.FileListBox, &TFileListBox::FolderChanged, this, [this] {
        SelectionStale = true;
        UpdatePreview();
    });
    connect(w.FileListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        SelectionStale = true;
        UpdatePreview();
    });
}

namespace {

// Both prefixes empty and the case as it is: every name stays as it is, and
// nothing is worth a walk over the list.
bool ChangesNoName(const TRenameInputs& inputs) {
    return inputs.FindPrefix.empty() && inputs.ReplacePrefix.empty() &&
           inputs.CaseChoice == TCaseChoice::AsIs;
}

} // namespace

const std::shared_ptr<const std::vector<std::int32_t>>& TRenameController::Positions() {
    if (!PositionsOfRows)
        PositionsOfRows = std::make_shared<const std::vector<std::int32_t>>(
            Window.FileListBox->Folder().PositionsOf(Inputs.Items));
    return PositionsOfRows;
}

void TRenameController::UpdatePreview() {
    PreviewRunner.Cancel();
    TakeRule();
    if (!Window.PreviewNewNames() || ChangesNoName(Inputs)) {
        ShowPreview({}, Inputs);
        return;
    }
    const TRenameInputs& inputs = BatchInputs();
    TFileListBox& list = *Window.FileListBox;
    const TDiskPathLookup lookup(inputs.Directory);
    if (list.Count() < PreviewInBackgroundFrom) {
        ShowPreview(PreviewMarks(inputs, list.Folder(), lookup, Positions().get()), inputs);
        return;
    }
    // The rows in view at once, as if the files above them took no part;
    // the whole walk, the summary with it, when it is done.
    const auto [first, end] = list.RowsInView();
    list.SetPreview(PreviewMarksOfRange(inputs, list.Folder(), lookup, Positions().get(),
                                        std::size_t(first), std::size_t(end)),
                    inputs);
    Window.UpdateFileStatus();
    PreviewRunner.Start({inputs, list.SharedFolder(), Positions()});
}

void TRenameController::PreviewWalked(TPreviewMarks preview, const TPreviewRunner::TJob& job) {
    // A walk over rows the list no longer shows is not shown.
    if (job.Inputs.Items.Listing() == Window.FileListBox->Listing().get())
        ShowPreview(std::move(preview), job.Inputs);
}

void TRenameController::ShowPreview(TPreviewMarks preview, const TRenameInputs& inputs) {
    TFileListBox& list = *Window.FileListBox;
    QLabel& summary = *Window.LblPreview;
    if (preview.WillRename == 0 && preview.WillFail == 0) {
        list.ClearPreview();
        summary.hide();
        summary.clear();
        Window.UpdateFileStatus();
        return;
    }
    summary.setText(PreviewSummaryText(preview, list.Count()));
    summary.show();
    list.SetPreview(std::move(preview), inputs);
    Window.UpdateFileStatus();
}

} // namespace tamvolo
