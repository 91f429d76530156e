// The preview of the next Rename: the dry run over the listed files, run
// again after every change of what the batch would read.
#include "FileListBox.h"
#include "RenamePreview.h"
#include "Tamvolo1.h"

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

void TMainWindow::ConnectPreview() {
    const auto update = [this] { UpdatePreview(); };
    connect(TxtFindMask, &QLineEdit::textChanged, this, update);
    connect(TxtReplaceMask, &QLineEdit::textChanged, this, update);
    connect(ChkIgnoreCase, &QCheckBox::toggled, this, update);
    for (QRadioButton* b : GrpToCaseItems) {
        // The button turned off and the one turned on both tell; one update will do.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                UpdatePreview();
        });
    }
    connect(FileListBox, &TFileListBox::FileListRead, this, [this] {
        // The old read goes now, not at the next preview.
        PreviewInputs.Items.clear();
        PreviewPositions.reset();
        PreviewNamesStale = true;
        PreviewSelectionStale = true;
        UpdatePreview();
    });
    // Entries that came or went on the disk: the names and their selected
    // flags are taken again.
    connect(FileListBox, &TFileListBox::FolderChanged, this, [this] {
        PreviewNamesStale = true;
        PreviewSelectionStale = true;
        UpdatePreview();
    });
    connect(FileListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        PreviewSelectionStale = true;
        UpdatePreview();
    });
    connect(FileListBox, &TFileListBox::CurrentPreviewChanged, this,
            &TMainWindow::UpdateFileStatus);
}

void TMainWindow::UpdateFileStatus() {
    LblFileStatus->setVisible(LblPreview->isVisibleTo(this));
    const QString text = FileListBox->CurrentPreviewText();
    if (text == LblFileStatus->text())
        return;
    LblFileStatus->setText(text);
    FitPreviewLines();
}

void TMainWindow::MnuOptPreviewClick() {
    UpdatePreview();
}

bool TMainWindow::PreviewNewNames() const {
    return MnuOptPreview->isChecked();
}

void TMainWindow::SetPreviewNewNames(bool checked) {
    MnuOptPreview->setChecked(checked);
    UpdatePreview();
}

namespace {

// Both prefixes empty and the case as it is: every name stays as it is, and
// nothing is worth a walk over the list.
bool ChangesNoName(const TRenameInputs& inputs) {
    return inputs.FindPrefix.empty() && inputs.ReplacePrefix.empty() &&
           inputs.CaseChoice == TCaseChoice::AsIs;
}

} // namespace

void TMainWindow::UpdatePreview() {
    PreviewInputs.FindPrefix = PrefixBytes(TxtFindMask, DroppedFind);
    PreviewInputs.ReplacePrefix = PrefixBytes(TxtReplaceMask, DroppedReplace);
    PreviewInputs.CaseChoice = CaseChoiceFromIndex(CaseIndex());
    PreviewInputs.IgnoreCase = ChkIgnoreCase->isChecked();
    PreviewRunner.Cancel();
    if (!MnuOptPreview->isChecked() || ChangesNoName(PreviewInputs)) {
        ShowPreview({}, PreviewInputs);
        return;
    }
    const int count = FileListBox->Count();
    if (PreviewNamesStale) {
        // A view of the list's own rows: no name is copied.
        PreviewInputs.Items = TNameList(FileListBox->Listing());
        PreviewPositions = std::make_shared<const std::vector<std::int32_t>>(
            FileListBox->Folder().PositionsOf(PreviewInputs.Items));
        PreviewNamesStale = false;
    }
    if (PreviewSelectionStale) {
        // The batch's own form: no selected flags at all when none is selected.
        PreviewInputs.Selected.clear();
        if (FileListBox->SelCount() > 0) {
            PreviewInputs.Selected.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i)
                PreviewInputs.Selected.push_back(FileListBox->Selected(i));
        }
        PreviewSelectionStale = false;
    }
    PreviewInputs.Directory = FileListBox->Directory();
    const TDiskPathLookup lookup(PreviewInputs.Directory);
    if (count < PreviewInBackgroundFrom) {
        ShowPreview(
            PreviewMarks(PreviewInputs, FileListBox->Folder(), lookup, PreviewPositions.get()),
            PreviewInputs);
        return;
    }
    // The rows in view at once, as if the files above them took no part;
    // the whole walk, the summary with it, when it is done.
    const auto [first, end] = FileListBox->RowsInView();
    FileListBox->SetPreview(PreviewMarksOfRange(PreviewInputs, FileListBox->Folder(), lookup,
                                                PreviewPositions.get(), std::size_t(first),
                                                std::size_t(end)),
                            PreviewInputs);
    UpdateFileStatus();
    PreviewRunner.Start({PreviewInputs, FileListBox->SharedFolder(), PreviewPositions});
}

void TMainWindow::PreviewWalked(TPreviewMarks preview, const TPreviewRunner::TJob& job) {
    // A walk over rows the list no longer shows is not shown.
    if (job.Inputs.Items.Listing() == FileListBox->Listing().get())
        ShowPreview(std::move(preview), job.Inputs);
}

void TMainWindow::ShowPreview(TPreviewMarks preview, const TRenameInputs& inputs) {
    if (preview.WillRename == 0 && preview.WillFail == 0) {
        FileListBox->ClearPreview();
        LblPreview->hide();
        LblPreview->clear();
        UpdateFileStatus();
        return;
    }
    LblPreview->setText(PreviewSummaryText(preview, FileListBox->Count()));
    LblPreview->show();
    FileListBox->SetPreview(std::move(preview), inputs);
    UpdateFileStatus();
}

} // namespace tamvolo
