#pragma once

#include <QComboBox>

namespace tamvolo {

class TDirectoryListBox;

// The mounted volumes a user browses; choosing one moves the directory list.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    void SetDirList(TDirectoryListBox* dirList);

private:
    TDirectoryListBox* DirList = nullptr;
};

} // namespace tamvolo
