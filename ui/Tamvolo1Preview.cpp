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

void TMainWindow::UpdatePreview() {
    TPreviewMarks preview;
    if (MnuOptPreview->isChecked()) {
        const int count = FileListBox->Count();
        if (PreviewNamesStale) {
            PreviewInputs.Items.clear();
            PreviewInputs.Items.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i)
                PreviewInputs.Items.push_back(FileListBox->Item(i));
            PreviewPositions = FileListBox->Folder().PositionsOf(PreviewInputs.Items);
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
        PreviewInputs.FindPrefix = PrefixBytes(TxtFindMask, DroppedFind);
        PreviewInputs.ReplacePrefix = PrefixBytes(TxtReplaceMask, DroppedReplace);
        PreviewInputs.CaseChoice = CaseIndex();
        PreviewInputs.IgnoreCase = ChkIgnoreCase->isChecked();
        const TDiskPathLookup lookup(PreviewInputs.Directory);
        preview = PreviewMarks(PreviewInputs, FileListBox->Folder(), lookup, &PreviewPositions);
    }
    if (preview.WillRename == 0 && preview.WillFail == 0) {
        FileListBox->ClearPreview();
        LblPreview->hide();
        LblPreview->clear();
        UpdateFileStatus();
        return;
    }
    LblPreview->setText(PreviewSummaryText(preview, FileListBox->Count()));
    LblPreview->show();
    FileListBox->SetPreview(std::move(preview), PreviewInputs);
    UpdateFileStatus();
}

} // namespace tamvolo
