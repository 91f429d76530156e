#pragma once

// The file list's own state, shared by the files that make up TFileListBox
// (FileListBox.cpp the view, FileListFolder.cpp reading and following the
// folder, FileListNavigation.cpp the typed path). Not for other code.

#include "FileListBox.h"
#include "FileListModel.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamvolo {

class TFolderWatch;

struct TFileListBox::TState {
    TFileListModel* model = nullptr;
    // Selected flags kept in step with the selection model's changes, so the
    // rename batch's Selected(i) for every i and SelCount stay cheap however
    // scattered the selection is.
    std::vector<char> selected;
    int selCount = 0;
    std::string directory;
    QString mask = QStringLiteral("*.*");
    QLineEdit* edit = nullptr;
    TDirectoryListBox* dirList = nullptr;
    bool created = false;
    // What the mask field was last made to follow: the focused entry and
    // whether it was selected.
    int lastWrittenFocus = -1;
    bool lastWrittenSelected = false;
    int itemHeight = 0;
    bool inShowOrRestyle = false; // within showEvent or changeEvent
    std::uint64_t reads = 0;      // reads of the folder begun
    // The list's read of the folder, looked up by name once asked.
    mutable std::shared_ptr<const TFolderIndex> folder;
    // A read the folder pane made, for the next read of the same folder.
    std::string offeredFor;
    std::shared_ptr<const TFolderSnapshot> offered;
    TSortedFiles offeredSorted; // its files in order as they come, when read ahead
    // The folder pane's read of `directory` is to come (AwaitFolderRead).
    bool awaitingRead = false;
    TFolderWatch* watch = nullptr;
    // Rows come or go: the selected flags are counted again afterwards.
    bool restructuring = false;
};

} // namespace tamvolo
