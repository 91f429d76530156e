/*
 * Holds the main window's command handlers. Menu and tool bar commands act on the window's own
 * controls. Rename, Undo, the busy test and the preview are passed on to the Renaming controller,
 * which reads the window's fields back through FillRule. A file name dragged from the list onto a
 * prefix field is kept both as shown text and as raw bytes, and PrefixBytes picks between them.
 * The list's context menu copies one name through the ClipBuf field to the clipboard.
 */
#include "Tamvolo1.h"

// The main window: menu and tool bar commands, the context menu, drops, and
// the commands that the rename controller runs.

#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileRoutines.h"
#include "FontDialog.h"
#include "PrefixTest.h"
#include "RenameController.h"
#include "Tamvolo2.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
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

// Copies the present state into the menu's check marks; Hints is enabled, and shown checked, only
// while the tool bar is visible.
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
    // SetShowHint only stores the flag and hides any open tooltip, so the hint button is synced
    // here afterwards.
    SetShowHint(!HintsShown);
    SyncHintButton();
}

void TMainWindow::MnuOptFontClick() {
    // The font is applied only when Execute reports that the dialog was accepted.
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
    // Only the check box is toggled; the menu item's mark is copied from it when the Options menu
    // is refreshed.
    ChkIgnoreCase->setChecked(!ChkIgnoreCase->isChecked());
}

void TMainWindow::TxtFileMaskKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return;
    // Clearing the key tells the caller that Enter was used up here. An empty mask navigates
    // nowhere, and a failed navigation ends in a message rather than a thrown exception.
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
    // Copy is offered only while exactly one file is selected.
    PopFileListCopy->setEnabled(FileListBox->SelCount() == 1);
}

void TMainWindow::PopFileListCopyClick() {
    if (FileListBox->SelCount() != 1)
        return;
    const int index = FileListBox->ItemIndex();
    // ItemIndex is negative when the list has no current item.
    if (index < 0)
        return;
    // Plain text is UTF-8 to every receiver: a valid UTF-8 name goes exactly,
    // control characters included; one that is not goes as the list shows it,
    // its odd bytes written as \xNN.
    const std::string name = FileListBox->Item(index);
    ClipBuf->setText(IsValidUtf8(name) ? QString::fromUtf8(name.data(), qsizetype(name.size()))
                                       : FileListBox->ItemText(index));
    // ClipBuf only carries the text: selecting all of it and calling copy puts it on the
    // clipboard.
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
    // Only a drag from the list or its viewport, with exactly one name selected, is accepted.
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
    // Both forms are kept so that PrefixBytes can tell whether the field has been edited since the
    // drop.
    dropped = {FileListBox->ItemText(index), FileListBox->Item(index)};
    field->setText(dropped.Text);
}

std::string TMainWindow::PrefixBytes(const QLineEdit* field, const TDroppedName& dropped) const {
    // A dropped name that is not valid UTF-8 shows with \xNN escapes; while
    // the field still holds it unchanged, its own bytes are the prefix.
    if (field->text() == dropped.Text)
        return dropped.Bytes;
    // Once the user edits an escaped name, its \xNN sequences count as typed characters and are
    // encoded as UTF-8.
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
    // No checked button gives -1, which is passed on unchanged to CaseChoiceFromIndex.
    return -1;
}

void TMainWindow::FillRule(TRenameInputs& inputs) const {
    // The rule is read from the fields each time it is asked for, so edits made after a drop count
    // at once.
    inputs.FindPrefix = PrefixBytes(TxtFindMask, DroppedFind);
    inputs.ReplacePrefix = PrefixBytes(TxtReplaceMask, DroppedReplace);
    inputs.CaseChoice = CaseChoiceFromIndex(CaseIndex());
    inputs.IgnoreCase = ChkIgnoreCase->isChecked();
}

void TMainWindow::RenameFiles() {
    Renaming->Rename();
}

bool TMainWindow::Busy() const {
    return Renaming->Busy();
}

void TMainWindow::MnuFileUndoClick() {
    Renaming->Undo();
}

void TMainWindow::RefreshUndoCommand() {
    Renaming->RefreshUndoCommand();
}

// --- preview -----------------------------------------------------------------------

void TMainWindow::UpdatePreview() {
    Renaming->UpdatePreview();
}

void TMainWindow::ConnectFileStatus() {
    connect(FileListBox, &TFileListBox::CurrentPreviewChanged, this,
            &TMainWindow::UpdateFileStatus);
}

void TMainWindow::UpdateFileStatus() {
    // The status line follows the summary label's visibility, so it shows only while the preview
    // does.
    LblFileStatus->setVisible(LblPreview->isVisibleTo(this));
    const QString text = FileListBox->CurrentPreviewText();
    // Unchanged text skips the refit.
    if (text == LblFileStatus->text())
        return;
    LblFileStatus->setText(text);
    // A longer reason can need more lines: the label is refitted to between one and three lines of
    // its font.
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
    // The preview is refreshed here, so that what shows follows the new setting.
    UpdatePreview();
}

} // namespace tamvolo
