#include "DriveComboBox.h"

#include "ChangeDirectory.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "Exception.h"

namespace tamvolo {

// The list of volumes is read once: mounts that come or go later are not seen
// until the program starts again.
TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), Volumes(MountedVolumes()) {
    setEditable(false);
    for (const TVolume& v : Volumes)
        addItem(v.text);
    try {
        setCurrentIndex(VolumeIndexOf(Volumes, CurrentDirectory()));
    } catch (const Exception&) {
        // No current directory to show: the box starts without a choice.
    }
    connect(this, &QComboBox::activated, this, &TDriveComboBox::ChooseVolume);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    if (DirList)
        disconnect(DirList, nullptr, this, nullptr);
    DirList = dirList;
    if (!DirList)
        return;
    connect(DirList, &TDirectoryListBox::DirectoryChanged, this, &TDriveComboBox::FollowDirList);
    FollowDirList();
}

std::string TDriveComboBox::MountPoint(int index) const {
    if (index < 0 || index >= int(Volumes.size()))
        return {};
    return Volumes[std::size_t(index)].mountPoint;
}

void TDriveComboBox::ChooseVolume(int index) {
    if (index < 0 || index >= int(Volumes.size()))
        return;
    // The box keeps showing the chosen volume even when it cannot be entered.
    setCurrentIndex(index);
    if (!DirList)
        return;
    const std::string& mount = Volumes[std::size_t(index)].mountPoint;
    const auto last = LastVisited.find(mount);
    try {
        DirList->SetDirectory(last != LastVisited.end() ? last->second : mount);
    } catch (const Exception& e) {
        Dialogs().ShowException(e.Message());
    }
}

void TDriveComboBox::FollowDirList() {
    const std::string dir = DirList->Directory();
    const int index = VolumeIndexOf(Volumes, dir);
    if (index < 0)
        return;
    LastVisited[Volumes[std::size_t(index)].mountPoint] = dir;
    setCurrentIndex(index);
}

} // namespace tamvolo
