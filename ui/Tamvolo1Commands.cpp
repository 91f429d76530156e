#include "Tamvolo1.h"

// The main window: menu and tool bar commands, the context menu, drops and the rename.

#include "BatchProgress.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "FontDialog.h"
#include "OffGuiThread.h"
#include "PrefixTest.h"
#include "Tamvolo2.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <iterator>

namespace tamvolo {

// --- commands --------------------------------------------------------------------

void TMainWindow::MnuFileExitClick() {
    close();
}

void TMainWindow::MnuOptionsClick() {
    MnuOptToolBar->setChecked(ToolBarVisible());
    MnuOptIgnoreCase->setChecked(ChkIgnoreCase->isChecked());
    MnuOptHints->setEnabled(ToolBarVisible());
    MnuOptHints->setChecked(MnuOptHints->isEnabled() && HintsShown);
}

void TMainWindow::MnuOptToolBarClick() {
    SetToolBarVisible(!ToolBarVisible());
}

void TMainWindow::MnuOptHintsClick() {
    SetShowHint(!HintsShown);
    SyncHintButton();
}

void TMainWindow::MnuOptFontClick() {
    if (FontDialog->Execute(this))
        ApplyFont();
}

void TMainWindow::FontDialogApply() {
    ApplyFont();
}

void TMainWindow::MnuHelpAboutClick() {
    if (AboutBox)
        AboutBox->exec();
}

void TMainWindow::MnuOptIgnoreCaseClick() {
    ChkIgnoreCase->setChecked(!ChkIgnoreCase->isChecked());
}

void TMainWindow::TxtFileMaskKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    key = QChar();
    const QString text = TxtFileMask->text();
    if (text.isEmpty())
        return;
    try {
        FileListBox->NavigateToText(text);
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

void TMainWindow::BtnRenameClick() {
    RenameFiles();
}

void TMainWindow::PopFileListPopup() {
    PopFileListCopy->setEnabled(FileListBox->SelCount() == 1);
}

void TMainWindow::PopFileListCopyClick() {
    if (FileListBox->SelCount() != 1)
        return;
    const int index = FileListBox->ItemIndex();
    if (index < 0)
        return;
    // Plain text is UTF-8 to every receiver: a valid UTF-8 name goes exactly,
    // control characters included; one that is not goes as the list shows it,
    // its odd bytes written as \xNN.
    const std::string name = FileListBox->Item(index);
    ClipBuf->setText(IsValidUtf8(name) ? QString::fromUtf8(name.data(), qsizetype(name.size()))
                                       : FileListBox->ItemText(index));
    ClipBuf->selectAll();
    ClipBuf->copy();
}

void TMainWindow::PopFileListSelectAllClick() {
    FileListBox->SelectAll();
}
void TMainWindow::PopFileListUnselectAllClick() {
    FileListBox->UnselectAll();
}

bool TMainWindow::TxtFindMaskDragOver(const QObject* source) {
    const bool fromList = source && (source == FileListBox || source == FileListBox->viewport());
    return fromList && FileListBox->SelCount() == 1;
}

void TMainWindow::TxtFindMaskDragDrop(const QObject*) {
    DropFileName(TxtFindMask, DroppedFind);
}

void TMainWindow::TxtReplaceMaskDragDrop(const QObject*) {
    DropFileName(TxtReplaceMask, DroppedReplace);
}

void TMainWindow::DropFileName(QLineEdit* field, TDroppedName& dropped) {
    const int index = FileListBox->ItemIndex();
    if (index < 0)
        return;
    dropped = {FileListBox->ItemText(index), FileListBox->Item(index)};
    field->setText(dropped.Text);
}

std::string TMainWindow::PrefixBytes(const QLineEdit* field, const TDroppedName& dropped) const {
    // A dropped name that is not valid UTF-8 shows with \xNN escapes; while
    // the field still holds it unchanged, its own bytes are the prefix.
    if (field->text() == dropped.Text)
        return dropped.Bytes;
    return field->text().toUtf8().toStdString();
}

// --- rename ------------------------------------------------------------------------

bool TMainWindow::PrefixMatches(const std::string& name, const std::string& prefix) const {
    return tamvolo::PrefixMatches(name, prefix, ChkIgnoreCase->isChecked());
}

int TMainWindow::CaseIndex() const {
    for (int i = 0; i < 3; ++i)
        if (GrpToCaseItems[i]->isChecked())
            return i;
    return -1;
}

void TMainWindow::RenameFiles() {
    if (Running)
        return;
    TRenameInputs inputs;
    const int count = FileListBox->Count();
    // No selection at all is told by an empty Selected: every item takes part.
    const bool anySelected = FileListBox->SelCount() > 0;
    // The list's own rows, names and inodes, without a copy.
    inputs.Items = TNameList(FileListBox->Listing());
    if (anySelected) {
        inputs.Selected.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            inputs.Selected.push_back(FileListBox->Selected(i));
    }
    inputs.Directory = DirectoryListBox->Directory();
    inputs.FindPrefix = PrefixBytes(TxtFindMask, DroppedFind);
    inputs.ReplacePrefix = PrefixBytes(TxtReplaceMask, DroppedReplace);
    inputs.CaseChoice = CaseChoiceFromIndex(CaseIndex());
    inputs.IgnoreCase = ChkIgnoreCase->isChecked();
    TBatchProgress progress(this, tr("Renaming"));
    Running = true;
    ActiveProgress = &progress;
    // The batch's own renames are not followed one by one: the list is read
    // again at its end.
    FileListBox->HoldFolderWatch(true);
    DirectoryListBox->HoldFolderWatch(true);
    Batch.RenameFiles(inputs);
    DirectoryListBox->HoldFolderWatch(false);
    FileListBox->HoldFolderWatch(false);
    ActiveProgress = nullptr;
    Running = false;
    RefreshUndoCommand();
}

bool TMainWindow::Progress(std::size_t done, std::size_t total, const std::string& name) {
    return !ActiveProgress || ActiveProgress->Update(done, total, name);
}

// The plan and the journal of a large batch: the window keeps painting and
// the progress dialog comes up as it would for the renames.
void TMainWindow::RunAside(const std::function<void()>& work) {
    RunOffGuiThread(work, true, [this] {
        if (ActiveProgress)
            ActiveProgress->Preparing();
    });
}

bool TMainWindow::ProceedWithoutJournal(const QString& message) {
    return MessageDlg(message, TMsgDlgType::mtWarning, mbYes | mbNo, 0) == mrYes;
}

TModalResult TMainWindow::AskProceed(const QString& message) {
    return MessageDlg(message, TMsgDlgType::mtError, mbYes | mbNo | mbAll, 0);
}

void TMainWindow::ShowMessage(const QString& message) {
    tamvolo::ShowMessage(message);
}

void TMainWindow::RereadFileList() {
    try {
        FileListBox->RereadFileList();
    } catch (Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

} // namespace tamvolo
