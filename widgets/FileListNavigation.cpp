// The file list's part of a typed path, mask or file name (the mask
// field's Shift+Enter): the folder it moves to and the file it focuses.

#include "ChangeDirectory.h"
#include "DirectoryListBox.h"
#include "Exception.h"
#include "FileListBox.h"
#include "FileListBoxState.h"
#include "FileRoutines.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <sys/stat.h>

namespace tamvolo {

void TFileListBox::NavigateToText(const QString& text) {
    if (text.isEmpty())
        return;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString dirPart = slash < 0 ? QString() : text.left(slash + 1);
    const QString filePart = text.mid(slash + 1);

    if (!dirPart.isEmpty())
        MoveToDirectory(dirPart.toStdString());
    if (filePart.isEmpty())
        return;
    if (filePart.contains(QLatin1Char('*')) || filePart.contains(QLatin1Char('?')))
        NavigateToMask(filePart, dirPart.isEmpty());
    else
        NavigateToName(text, filePart, dirPart.isEmpty());
}

void TFileListBox::MoveToDirectory(const std::string& dir) {
    if (State->dirList)
        State->dirList->SetDirectory(dir);
    else
        SetDirectory(ChangeDirectory(dir));
}

// The listed entry shown as this text: its bytes, which the text of a name
// that is not valid UTF-8 does not give back.
int TFileListBox::FindShown(const QString& shown) const {
    for (int i = 0; i < Count(); ++i) {
        if (ItemText(i) == shown)
            return i;
    }
    return -1;
}

void TFileListBox::NavigateToMask(const QString& mask, bool bare) {
    if (bare)
        MoveToDirectory(".");
    SetMask(mask);
}

void TFileListBox::NavigateToName(const QString& text, const QString& filePart, bool bare) {
    const int row = FindShown(filePart);
    const std::string name = row >= 0 ? Item(row) : filePart.toStdString();
    if (!FileExists(name)) {
        struct stat st {};
        // A bare name that is no file here is tried as a directory, so a file
        // that has gone fails as the change into it does.
        if (bare || (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            MoveToDirectory(name);
            return;
        }
        throw Exception(
            QCoreApplication::translate("tamvolo::TFileListBox", "Invalid file name - %1")
                .arg(text));
    }
    if (bare)
        MoveToDirectory(".");
    FocusFile(name, filePart);
}

// Gives the file the focus, listing it through a mask of its own name when
// it is not among the selected entries.
void TFileListBox::FocusFile(const std::string& name, const QString& shown) {
    int row = FindShown(shown);
    if (row < 0 || !Selected(row)) {
        // Bytes that are not UTF-8 cannot be typed into a mask; a '*' stands
        // in for each of them. A control character would show raw in the mask
        // field; a '?' stands in for it.
        QString mask = QString::fromUtf8(name.data(), qsizetype(name.size()));
        mask.replace(QChar(QChar::ReplacementCharacter), QLatin1Char('*'));
        for (QChar& c : mask) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = QLatin1Char('?');
        }
        SetMask(mask);
        row = -1;
        for (int i = 0; i < Count() && row < 0; ++i) {
            if (Item(i) == name)
                row = i;
        }
    }
    if (row >= 0 && row != ItemIndex()) {
        selectionModel()->setCurrentIndex(State->model->index(row), QItemSelectionModel::NoUpdate);
        WriteFileEdit();
    }
}

} // namespace tamvolo
