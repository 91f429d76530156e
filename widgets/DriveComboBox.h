#pragma once

#include "Volumes.h"

#include <QComboBox>
#include <map>
#include <string>
#include <vector>

namespace tamvolo {

class TDirectoryListBox;

// The mounted volumes a user browses; choosing one moves the directory list.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    void SetDirList(TDirectoryListBox* dirList);

    // The mount point of entry index.
    std::string MountPoint(int index) const;
    // As the user's choice of entry index: moves the directory list to the
    // directory last visited on that volume, else to its mount point, and
    // shows a directory that cannot be entered as an error.
    void ChooseVolume(int index);

private:
    void FollowDirList();

    TDirectoryListBox* DirList = nullptr;
    std::vector<TVolume> Volumes;
    std::map<std::string, std::string> LastVisited; // mount point -> directory
};

} // namespace tamvolo
