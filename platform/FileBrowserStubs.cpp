// Minimal stand-ins for the file-browsing controls, replaced by the real ones.
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"

#include <QLabel>
#include <QLineEdit>
#include <unistd.h>
#include <vector>

namespace tamvolo {

// The list box state lives behind this pointer. Item, ItemText, Selected and SetSelected index
// items and selected without checks, so an index must be below the size of the vector it reads.
struct TFileListBox::TState {
    std::vector<std::string> items;
    std::vector<bool> selected;
    std::string directory;
    // Until SetMask is called, Mask returns "*.*".
    QString mask = QStringLiteral("*.*");
    QLineEdit* edit = nullptr;
};

// The list box allocates State here and deletes it in the destructor.
TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), State(new TState) {}
TFileListBox::~TFileListBox() { delete State; }
void TFileListBox::SetFileEdit(QLineEdit* edit) { State->edit = edit; }
QString TFileListBox::Mask() const { return State->mask; }
void TFileListBox::SetMask(const QString& mask) { State->mask = mask; }
std::string TFileListBox::Directory() const { return State->directory; }
void TFileListBox::SetDirectory(const std::string& directory) { State->directory = directory; }
void TFileListBox::RereadFileList() {}
int TFileListBox::Count() const { return int(State->items.size()); }
const std::string& TFileListBox::Item(int index) const { return State->items[index]; }
QString TFileListBox::ItemText(int index) const { return QString::fromStdString(Item(index)); }
bool TFileListBox::Selected(int index) const { return State->selected[index]; }
void TFileListBox::SetSelected(int index, bool selected) { State->selected[index] = selected; }
// Counts the true flags in selected, each bool adding 0 or 1.
int TFileListBox::SelCount() const {
    int n = 0;
    for (bool s : State->selected)
        n += s;
    return n;
}
int TFileListBox::ItemIndex() const { return -1; }
void TFileListBox::SelectAll() {}
void TFileListBox::UnselectAll() {}
void TFileListBox::NavigateToText(const QString&) {}

struct TDirectoryListBox::TState {
    std::string directory;
    QLabel* label = nullptr;
    TFileListBox* fileList = nullptr;
};

// Starts at the process's working directory. If getcwd fails, for example on a path longer than
// the 4096-byte buffer, the directory stays empty.
TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListView(parent), State(new TState) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf))
        State->directory = buf;
}
TDirectoryListBox::~TDirectoryListBox() { delete State; }
void TDirectoryListBox::SetDirLabel(QLabel* label) { State->label = label; }
void TDirectoryListBox::SetFileList(TFileListBox* fileList) { State->fileList = fileList; }
std::string TDirectoryListBox::Directory() const { return State->directory; }
// Only stores the path. The label shows it after the next RefreshDirectoryList.
void TDirectoryListBox::SetDirectory(const std::string& directory) {
    State->directory = directory;
}
// With no label set, nothing is shown.
void TDirectoryListBox::RefreshDirectoryList() {
    if (State->label)
        State->label->setText(QString::fromStdString(State->directory));
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {}
void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) { DirList = dirList; }

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {}
void TFilterComboBox::SetFileList(TFileListBox* fileList) { FileList = fileList; }
// The filter alternates descriptions and masks separated by '|': "Text|*.txt|All|*.*" gives items
// "Text" and "All" with masks "*.txt" and "*.*". An unpaired last part, as in "A|*.a|B", is
// ignored.
void TFilterComboBox::SetFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    clear();
    Masks.clear();
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        addItem(parts[i]);
        Masks << parts[i + 1];
    }
}
// Returns an empty string when nothing is selected (index -1) or the index has no mask.
QString TFilterComboBox::Mask() const {
    return currentIndex() >= 0 ? Masks.value(currentIndex()) : QString();
}

} // namespace tamvolo
